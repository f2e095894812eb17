#pragma once
// ThemeController: the observable theme mode and page background colour.
// Created by the application root; changed only by the page's "setTheme".

#include "core/observable.h"
#include "theme/color.h"

namespace tolva {

enum class ThemeMode { light, dark };

inline constexpr Color kDefaultLightBackground = Color::fromArgb(0xFFF8FAFC);

class ThemeController : public Observable {
 public:
  ThemeMode mode() const { return mode_; }
  Color background() const { return background_; }
  // Notifies only when the mode or the colour changes.
  void apply(ThemeMode mode, Color background);

 private:
  ThemeMode mode_ = ThemeMode::light;
  Color background_ = kDefaultLightBackground;
};

}  // namespace tolva

#pragma once
// ThemeController: the observable theme mode and page background colour.
// Created by the application root; changed only by the page's "setTheme".
//
// The page's CSS colour parser lives here too, because the controller is
// the only consumer of its result. It reads hexadecimal (#rgb, #rgba,
// #rrggbb, #rrggbbaa) and functional (rgb()/rgba() with commas, slashes or
// blanks) forms; everything else, named colours included, gives none.

#include <optional>
#include <string>

#include "core/observable.h"
#include "core/value.h"
#include "theme/color.h"

namespace tolva {

enum class ThemeMode { light, dark };

inline constexpr Color kDefaultLightBackground = Color::fromArgb(0xFFF8FAFC);
inline constexpr Color kDefaultDarkBackground = Color::fromArgb(0xFF1B1E24);

constexpr Color defaultBackground(ThemeMode mode) {
  return mode == ThemeMode::dark ? kDefaultDarkBackground : kDefaultLightBackground;
}

class ThemeController : public Observable {
 public:
  ThemeMode mode() const { return mode_; }
  Color background() const { return background_; }
  // Notifies only when the mode or the colour changes.
  void apply(ThemeMode mode, Color background);
  // With no background, the mode's default background applies.
  void apply(ThemeMode mode, std::optional<Color> background) {
    apply(mode, background.value_or(defaultBackground(mode)));
  }

 private:
  ThemeMode mode_ = ThemeMode::light;
  Color background_ = kDefaultLightBackground;
};

// "light" or "dark" in any case with blanks around it; anything else,
// other value types included, gives none.
std::optional<ThemeMode> parseThemeMode(const Value& value);

// A page's CSS colour text, or none. Throws std::range_error when a
// component's scaled value is not finite (an exponent beyond the double
// range), since such a value has no nearest channel value.
std::optional<Color> parseCssColor(const Value& value);

}  // namespace tolva

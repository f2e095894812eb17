#pragma once
// The part of the main window that the theme channel changes, as a seam so
// that the channel's handler can be tested without a window.

#include "channels/css_color.h"

namespace tolva {

class WindowAppearance {
 public:
  virtual ~WindowAppearance() = default;
  // False once the window has been destroyed; the appearance is then left
  // alone.
  virtual bool exists() const = 0;
  virtual void setDark(bool dark) = 0;
  virtual void setBackground(const RgbColor& color) = 0;
};

}  // namespace tolva

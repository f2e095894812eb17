/*
 * Renders a colour as CSS rgba(), with alpha scaled to 0–1 and three decimals.
 */
#include "theme/color.h"

#include <cstdio>

namespace tolva {

std::string Color::css() const {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "rgba(%d,%d,%d,%.3f)", red, green, blue, alpha / 255.0);
  return buffer;
}

}  // namespace tolva

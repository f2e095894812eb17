/*
 * An 8-bit ARGB colour that converts to and from a packed 32-bit value and a CSS string.
 */
#pragma once

#include <cstdint>
#include <string>

namespace tolva {

// Four 8-bit sRGB channels.
struct Color {
  uint8_t alpha = 255, red = 0, green = 0, blue = 0;

  // Bytes from the top down fill alpha, red, green and blue, in field order.
  static constexpr Color fromArgb(uint32_t argb) {
    return Color{uint8_t(argb >> 24), uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)};
  }
  uint32_t argb() const { return uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue; }
  // "rgba(r,g,b,a)" for CSS.
  std::string css() const;
  bool operator==(const Color&) const = default;
};

}  // namespace tolva

#pragma once
// The runner's own reading of the page's background colour text. It is
// deliberately narrower than the library's parser: no alpha, no
// percentages, and components taken as they are. Where it gives none, the
// window falls back to the mode's default colour.

#include <optional>
#include <string>

namespace tolva {

// sRGB components divided by 255 and not clamped, so they may lie outside
// 0 to 1; whoever paints with them clamps.
struct RgbColor {
  double red = 0, green = 0, blue = 0, alpha = 1;
  bool operator==(const RgbColor&) const = default;
};

// "#rgb", "#rrggbb", or "rgb(r, g, b)" (any word starting with "rgb",
// separators commas, spaces or slashes, extra components ignored).
std::optional<RgbColor> cssColor(const std::optional<std::string>& text);

}  // namespace tolva

#pragma once
// The steps of parseCssColor (theme_controller.h), for its own file and its
// tests; nothing else includes this header.

#include <cstdint>
#include <optional>
#include <string>

#include "theme/color.h"

namespace tolva {

// `text` is already trimmed and lower-cased; `_parseHex` expects the
// leading "#".
std::optional<Color> _parseHex(const std::string& text);
std::optional<Color> _parseRgb(const std::string& text);
// One functional component: a number, or a percentage of 255.
std::optional<uint8_t> _parseChannel(const std::string& piece);
// Like _parseChannel, except that a plain number is a fraction of 255.
std::optional<uint8_t> _parseAlpha(const std::string& piece);

}  // namespace tolva

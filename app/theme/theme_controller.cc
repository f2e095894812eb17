/*
 * Holds the theme mode and background colour, and parses the page's reports of them. apply stores
 * a new pair and notifies listeners only on a change. parseThemeMode and parseCssColor first trim
 * and lower-case the text. parseCssColor then sends "#" forms to _parseHex and "rgb" forms to
 * _parseRgb. _parseRgb splits the parenthesised components and turns each one into a 0–255 byte
 * through parseComponent, parseDecimal and nearestChannel.
 */
#include "theme/theme_controller.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/text.h"
#include "theme/theme_controller_internal.h"

namespace tolva {

void ThemeController::apply(ThemeMode mode, Color background) {
  // Equal mode and colour return early, so repeated identical reports from the page cause no
  // listener work.
  if (mode == mode_ && background == background_) return;
  mode_ = mode;
  background_ = background;
  notifyListeners();
}

namespace {

// The blanks that separate the parts of a colour function.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string trimmedLower(const std::string& text) {
  std::string result = trimWhitespace(text);
  // Lower-casing lets "Dark", "#FFF" and "RGB(" match the lower-case comparisons and prefixes that
  // follow.
  for (char& c : result) c = g_ascii_tolower(c);
  return result;
}

// A decimal number in the usual text form: optional sign, digits with an
// optional fraction, optional exponent. The grammar is checked first so
// that the C library's extras (inf, nan, hexadecimal floats) stay out.
std::optional<double> parseDecimal(const std::string& text) {
  std::size_t i = 0, n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && g_ascii_isdigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && g_ascii_isdigit(text[i])) ++i, ++digits;
  }
  // Digits are counted on both sides of the point, so ".5" and "5." pass, but "." or "-" alone
  // gives none.
  if (digits == 0) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < n && g_ascii_isdigit(text[i])) ++i, ++exponentDigits;
    // An "e" without exponent digits, as in "1e", is rejected rather than read as 1.
    if (exponentDigits == 0) return std::nullopt;
  }
  // Any leftover text, such as "px" in "10px", rejects the whole number.
  if (i != n) return std::nullopt;
  // Locale-independent; an out-of-range exponent gives infinity, which the
  // caller rejects as a value without a nearest integer.
  return g_ascii_strtod(text.c_str(), nullptr);
}

uint8_t nearestChannel(double value, const std::string& piece) {
  if (!std::isfinite(value)) throw std::range_error("colour component \"" + piece + "\" is out of range");
  // Rounds to the nearest integer and clamps: 300 gives 255, -5 gives 0, and 127.5 gives 128,
  // since std::round takes halves away from zero.
  return uint8_t(std::clamp(std::round(value), 0.0, 255.0));
}

std::optional<uint8_t> parseComponent(const std::string& piece, double plainScale) {
  if (!piece.empty() && piece.back() == '%') {
    auto number = parseDecimal(piece.substr(0, piece.size() - 1));
    if (!number) return std::nullopt;
    // A percentage is a share of 255 for channels and alpha alike: "50%" gives 127.5, which rounds
    // to 128.
    return nearestChannel(*number / 100 * 255, piece);
  }
  auto number = parseDecimal(piece);
  if (!number) return std::nullopt;
  // plainScale is 1 for colour channels and 255 for alpha, so an alpha of "0.5" also gives 128.
  return nearestChannel(*number * plainScale, piece);
}

std::optional<uint8_t> hexByte(char high, char low) {
  if (!g_ascii_isxdigit(high) || !g_ascii_isxdigit(low)) return std::nullopt;
  // The high digit is shifted four bits: 'a' and 'f' give 10 * 16 + 15 = 175.
  return uint8_t(g_ascii_xdigit_value(high) << 4 | g_ascii_xdigit_value(low));
}

}  // namespace

std::optional<ThemeMode> parseThemeMode(const Value& value) {
  if (!value.isString()) return std::nullopt;
  std::string text = trimmedLower(value.asString());
  if (text == "light") return ThemeMode::light;
  if (text == "dark") return ThemeMode::dark;
  return std::nullopt;
}

std::optional<Color> parseCssColor(const Value& value) {
  if (!value.isString()) return std::nullopt;
  std::string text = trimmedLower(value.asString());
  // Empty or all-blank text gives none, so the optional apply falls back to the mode's default
  // background.
  if (text.empty()) return std::nullopt;
  if (text.starts_with("#")) return _parseHex(text);
  // "rgba(" also begins with "rgb", so both function forms reach _parseRgb.
  if (text.starts_with("rgb")) return _parseRgb(text);
  return std::nullopt;
}

std::optional<Color> _parseHex(const std::string& text) {
  // The "#" is optional here, although parseCssColor always passes it.
  std::string digits = text.substr(text.starts_with("#") ? 1 : 0);
  // Red, green, blue and alpha as two-character components, CSS order.
  std::string pairs;
  switch (digits.size()) {
    case 3:
    case 4:
      // Short forms double each digit: "#f80" becomes "ff8800" and gains "ff" alpha, while "#f808"
      // keeps its own alpha pair "88".
      for (char c : digits) pairs += {c, c};
      if (digits.size() == 3) pairs += "ff";
      break;
    case 6: pairs = digits + "ff"; break;
    case 8: pairs = digits; break;
    default: return std::nullopt;
  }
  uint8_t channels[4];
  for (int i = 0; i < 4; ++i) {
    auto byte = hexByte(pairs[2 * i], pairs[2 * i + 1]);
    if (!byte) return std::nullopt;
    channels[i] = *byte;
  }
  // pairs holds CSS order (red, green, blue, alpha), but Color is built with alpha first.
  return Color{channels[3], channels[0], channels[1], channels[2]};
}

std::optional<Color> _parseRgb(const std::string& text) {
  auto open = text.find('(');
  // The last ")" closes the list, and text before the first "(" (the function name) is skipped.
  auto close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  std::string inner = text.substr(open + 1, close - open - 1);
  // Commas and slashes become blanks, so "rgb(1,2,3)", "rgb(1 2 3)" and "rgb(1 2 3 / 50%)" all
  // split into the same kind of pieces.
  std::replace(inner.begin(), inner.end(), ',', ' ');
  std::replace(inner.begin(), inner.end(), '/', ' ');
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < inner.size();) {
    if (isBlank(inner[i])) { ++i; continue; }
    std::size_t end = i;
    while (end < inner.size() && !isBlank(inner[end])) ++end;
    pieces.push_back(inner.substr(i, end - i));
    i = end;
  }
  // Three pieces give an opaque colour; a fourth piece is the alpha.
  if (pieces.size() != 3 && pieces.size() != 4) return std::nullopt;
  uint8_t rgb[3];
  for (int i = 0; i < 3; ++i) {
    auto channel = _parseChannel(pieces[i]);
    if (!channel) return std::nullopt;
    rgb[i] = *channel;
  }
  uint8_t alpha = 255;
  if (pieces.size() == 4) {
    auto parsed = _parseAlpha(pieces[3]);
    if (!parsed) return std::nullopt;
    alpha = *parsed;
  }
  return Color{alpha, rgb[0], rgb[1], rgb[2]};
}

std::optional<uint8_t> _parseChannel(const std::string& piece) { return parseComponent(piece, 1); }
std::optional<uint8_t> _parseAlpha(const std::string& piece) { return parseComponent(piece, 255); }

}  // namespace tolva

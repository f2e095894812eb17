/*
 * Parses the page's background colour text into an RgbColor. cssColor trims ASCII blanks,
 * lowercases the text and picks a parser by its prefix. hexColor expands the three- or six-digit
 * forms. functionalColor splits the text inside the first parentheses into numbers, which
 * wholeNumber checks. Any malformed input yields nullopt rather than a partial colour.
 */
#include "channels/css_color.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace tolva {
namespace {

bool isBlankOrLineBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::optional<RgbColor> hexColor(const std::string& digits) {
  // Counting bytes instead of characters gives the same answers: any
  // non-ASCII character fails the digit check whichever count applies.
  auto digit = [](char c) { return g_ascii_isxdigit(c) ? g_ascii_xdigit_value(c) : -1; };
  int channels[3];
  if (digits.size() == 6) {
    for (int i = 0; i < 3; ++i) {
      int high = digit(digits[2 * i]), low = digit(digits[2 * i + 1]);
      if (high < 0 || low < 0) return std::nullopt;
      channels[i] = high * 16 + low;
    }
  } else if (digits.size() == 3) {
    for (int i = 0; i < 3; ++i) {
      int value = digit(digits[i]);
      if (value < 0) return std::nullopt;
      // Each short digit is repeated, so 0xa stands for 0xaa: 10 * 17 = 170.
      channels[i] = value * 17;
    }
  } else {
    return std::nullopt;
  }
  // Alpha is always 1, since neither hex form carries one.
  return RgbColor{channels[0] / 255.0, channels[1] / 255.0, channels[2] / 255.0, 1.0};
}

// strtod rules in the C locale, the whole piece consumed, no leading blank,
// and no overflow or underflow.
std::optional<double> wholeNumber(const std::string& piece) {
  // A leading blank is rejected because strtod would skip it silently.
  if (piece.empty() || isBlankOrLineBreak(piece.front())) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  double value = g_ascii_strtod(piece.c_str(), &end);
  // Trailing text such as "12px" leaves end short of the string's end, so the piece fails.
  if (errno == ERANGE || end != piece.c_str() + piece.size()) return std::nullopt;
  return value;
}

std::optional<RgbColor> functionalColor(const std::string& text) {
  auto open = text.find('(');
  auto close = text.find(')');
  // The first ')' must come after the first '(', so "rgb)(" fails here.
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  std::string inner = text.substr(open + 1, close - open - 1);
  std::vector<std::string> pieces;
  std::string current;
  auto finishPiece = [&] {
    auto first = current.find_first_not_of(" \t");
    // Repeated separators leave empty pieces, which are dropped, so "1,  2" gives two pieces.
    if (first != std::string::npos) pieces.push_back(current.substr(first, current.find_last_not_of(" \t") - first + 1));
    current.clear();
  };
  for (char c : inner) {
    if (c == ',' || c == ' ' || c == '/') finishPiece();
    else current += c;
  }
  finishPiece();
  // Fewer than three components fail. A fourth, such as an alpha after '/', is ignored.
  if (pieces.size() < 3) return std::nullopt;
  double channels[3];
  for (int i = 0; i < 3; ++i) {
    auto number = wholeNumber(pieces[i]);
    if (!number) return std::nullopt;
    channels[i] = *number;
  }
  // Values are not clamped: rgb(300, 0, 0) gives a red of 300/255, about 1.18.
  return RgbColor{channels[0] / 255, channels[1] / 255, channels[2] / 255, 1.0};
}

}  // namespace

std::optional<RgbColor> cssColor(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto first = std::find_if_not(text->begin(), text->end(), isBlankOrLineBreak);
  auto last = std::find_if_not(text->rbegin(), text->rend(), isBlankOrLineBreak).base();
  // Text that is all blanks leaves first at or past last, so it gives no colour.
  if (first >= last) return std::nullopt;
  std::string lowered(first, last);
  for (char& c : lowered) c = g_ascii_tolower(c);
  if (lowered.starts_with("#")) return hexColor(lowered.substr(1));
  if (lowered.starts_with("rgb")) return functionalColor(lowered);
  return std::nullopt;
}

}  // namespace tolva

/*
 * Reads page-sent values loosely. Each function accepts its own kind as is and otherwise tries to
 * convert a double or trimmed text, giving none instead of throwing when nothing fits. Integer
 * text is parsed by hand into an unsigned magnitude, so overflow is caught before the sign is
 * applied.
 */
#include "core/loose_values.h"

#include <glib.h>

#include <cmath>
#include <limits>

#include "core/text.h"

namespace tolva {

std::optional<bool> looseBool(const Value& value) {
  if (value.isBool()) return value.asBool();
  if (!value.isString()) return std::nullopt;
  std::string text = trimWhitespace(value.asString());
  for (char& c : text) c = char(g_ascii_tolower(c));
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

std::optional<int64_t> looseInt(const Value& value) {
  if (value.isInt()) return value.asInt();
  if (value.isDouble()) {
    double number = value.asDouble();
    // Whole values only, and only those an int64 can hold.
    if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
    // 2^63 is exact as a double, so the range is [-2^63, 2^63): -9223372036854775808.0 converts to
    // int64 min, while 9223372036854775808.0 is refused.
    if (number < -9223372036854775808.0 || number >= 9223372036854775808.0) return std::nullopt;
    return int64_t(number);
  }
  if (!value.isString()) return std::nullopt;
  std::string text = trimWhitespace(value.asString());
  std::size_t position = 0;
  bool negative = false;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
    negative = text[position] == '-';
    ++position;
  }
  int base = 10;
  // A sign may come before the prefix, so "-0x10" gives -16. "0x" alone leaves no digits and is
  // refused by the next check.
  if (text.compare(position, 2, "0x") == 0 || text.compare(position, 2, "0X") == 0) {
    base = 16;
    position += 2;
  }
  if (position >= text.size()) return std::nullopt;
  uint64_t magnitude = 0;
  for (; position < text.size(); ++position) {
    int digit = g_ascii_xdigit_value(text[position]);
    if (digit < 0 || digit >= base) return std::nullopt;
    // Refuses a digit whose multiply-and-add would pass the uint64 maximum, before the
    // multiplication wraps.
    if (magnitude > (std::numeric_limits<uint64_t>::max() - uint64_t(digit)) / uint64_t(base)) return std::nullopt;
    magnitude = magnitude * uint64_t(base) + uint64_t(digit);
  }
  const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max());
  if (negative) {
    if (magnitude > limit + 1) return std::nullopt;
    // int64 min has no positive counterpart, so a magnitude of limit+1 maps to it directly instead
    // of being negated.
    return magnitude == limit + 1 ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
  }
  if (magnitude > limit) return std::nullopt;
  return int64_t(magnitude);
}

}  // namespace tolva

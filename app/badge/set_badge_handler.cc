#include "badge/set_badge_handler.h"

#include <glib.h>

#include <cmath>

namespace tolva {

std::optional<int64_t> looseInt(const Value& value) {
  if (value.isInt()) return value.asInt();
  if (value.isDouble()) {
    double number = value.asDouble();
    // The exclusive upper bound 2^63 is exact as a double; int64 max is not.
    if (!std::isfinite(number) || number != std::trunc(number) || number < -9223372036854775808.0 ||
        number >= 9223372036854775808.0)
      return std::nullopt;
    return int64_t(number);
  }
  if (!value.isString()) return std::nullopt;
  const std::string& raw = value.asString();
  auto first = raw.find_first_not_of(" \t\n\r\v\f");
  if (first == std::string::npos) return std::nullopt;
  std::string text = raw.substr(first, raw.find_last_not_of(" \t\n\r\v\f") - first + 1);
  bool negative = false;
  std::size_t start = 0;
  if (start < text.size() && (text[start] == '+' || text[start] == '-')) negative = text[start++] == '-';
  unsigned base = 10;
  if (text.compare(start, 2, "0x") == 0 || text.compare(start, 2, "0X") == 0) base = 16, start += 2;
  std::string digits = text.substr(start);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (base == 10 ? !g_ascii_isdigit(c) : !g_ascii_isxdigit(c)) return std::nullopt;
  guint64 magnitude = 0;
  GError* error = nullptr;
  if (!g_ascii_string_to_unsigned(digits.c_str(), base, 0, G_MAXUINT64, &magnitude, &error)) {
    g_error_free(error);
    return std::nullopt;
  }
  if (negative) {
    if (magnitude > guint64(G_MAXINT64) + 1) return std::nullopt;
    return int64_t(0 - magnitude);
  }
  if (magnitude > guint64(G_MAXINT64)) return std::nullopt;
  return int64_t(magnitude);
}

Task<ValueMap> setBadgeHandler(BadgeAggregator& aggregator, const ValueMap& args, const std::string& tabId) {
  auto count = looseInt(args.get("count"));
  if (!count) co_return ValueMap{{"ok", false}, {"error", "setBadge requires an integer \"count\""}};
  if (*count < 0) co_return ValueMap{{"ok", false}, {"error", "setBadge \"count\" must be >= 0"}};
  co_await aggregator.update(tabId, *count);
  ValueMap answer;
  answer.set("ok", true);
  answer.set("count", Value(*count));
  co_return answer;
}

}  // namespace tolva

/*
 * Turns a page's "setBadge" arguments into a stored count for its tab, answering with the count it
 * accepted.
 */
#include "badge/set_badge_handler.h"

#include "core/loose_values.h"

namespace tolva {

Task<ValueMap> setBadgeHandler(BadgeAggregator& aggregator, const ValueMap& args, const std::string& tabId) {
  // looseInt decides what passes as an integer; nothing back means missing or unusable.
  auto count = looseInt(args.get("count"));
  if (!count) co_return ValueMap{{"ok", false}, {"error", "setBadge requires an integer \"count\""}};
  if (*count < 0) co_return ValueMap{{"ok", false}, {"error", "setBadge \"count\" must be >= 0"}};
  // Suspends until the aggregator has flushed the new total to the service.
  co_await aggregator.update(tabId, *count);
  ValueMap answer;
  answer.set("ok", true);
  answer.set("count", Value(*count));
  co_return answer;
}

}  // namespace tolva

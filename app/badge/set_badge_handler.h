#pragma once
// The page bridge's "setBadge" handler: a tab's page reports its unread
// count, which the aggregator adds into the dock badge.

#include <optional>
#include <string>

#include "badge/badge_aggregator.h"
#include "core/task.h"
#include "core/value.h"

namespace tolva {

// Answers {"ok": true, "count": n}, or {"ok": false, "error": ...} for a
// missing, non-integer or negative "count". A failing channel call is left
// to the dispatcher; the count stays stored and the next report resends
// the total. `args` and `tabId` are read before the first suspension only.
Task<ValueMap> setBadgeHandler(BadgeAggregator& aggregator, const ValueMap& args, const std::string& tabId);

}  // namespace tolva

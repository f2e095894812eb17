/*
 * Positive totals go to the back end's set; anything else clears.
 */
#include "badge/badge_service.h"

namespace tolva {

Task<void> BadgeService::setCount(int64_t count) {
  if (count > 0) co_await backend_.set(count);
  else co_await backend_.clear();
}

}  // namespace tolva

#include "badge/badge_aggregator.h"

#include <algorithm>
#include <limits>

namespace tolva {

Task<void> BadgeAggregator::update(std::string source, int64_t count) {
  auto found = std::find_if(counts_.begin(), counts_.end(), [&](const auto& entry) { return entry.first == source; });
  if (found != counts_.end()) found->second = count;
  else counts_.emplace_back(std::move(source), count);
  co_await _flush();
}

Task<void> BadgeAggregator::remove(std::string source) {
  std::erase_if(counts_, [&](const auto& entry) { return entry.first == source; });
  co_await _flush();
}

int64_t BadgeAggregator::total() const {
  int64_t sum = 0;
  for (const auto& [source, count] : counts_) {
    // Pages are free to report absurd counts; the badge then shows the
    // largest total rather than a wrapped-around negative one.
    if (__builtin_add_overflow(sum, count, &sum)) return std::numeric_limits<int64_t>::max();
  }
  return sum;
}

Task<void> BadgeAggregator::_flush() { co_await service_.setCount(total()); }

}  // namespace tolva

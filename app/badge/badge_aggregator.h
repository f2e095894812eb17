#pragma once
// BadgeAggregator: one unread count per source (a tab identifier), summed
// into the one badge the dock shows.
//
// Every update and every removal hands the new total on, even when it did
// not change: the last call to reach the dock always carries the latest
// total, and a failed call is repaired by the next report. Example:
//   update(A, 3) -> 3;  update(B, 4) -> 7;  remove(B) -> 3;
//   update(A, 0) -> 0 (A stays, with 0);  update(A, 0) -> 0 again.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "badge/badge_service.h"

namespace tolva {

class BadgeAggregator {
 public:
  explicit BadgeAggregator(BadgeService& service) : service_(service) {}

  // Replaces the source's count in place, or adds the source last.
  // `count` is never negative (the bridge handler refuses negatives).
  Task<void> update(std::string source, int64_t count);
  // Flushes even when the source had no count.
  Task<void> remove(std::string source);
  // The sum of all counts; saturates rather than overflowing.
  int64_t total() const;
  const std::vector<std::pair<std::string, int64_t>>& counts() const { return counts_; }

 private:
  Task<void> _flush();

  BadgeService& service_;
  std::vector<std::pair<std::string, int64_t>> counts_;
};

}  // namespace tolva

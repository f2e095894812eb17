#pragma once
// A recording fake of the badge back end: every shown total, 0 for a clear.

#include <cstdint>
#include <vector>

#include "badge/badge_backend.h"

namespace tolva::testing_support {

class RecordingBadgeBackend : public BadgeBackend {
 public:
  std::vector<int64_t> shown;

  Task<void> set(int64_t count) override {
    shown.push_back(count);
    co_return;
  }
  Task<void> clear() override {
    shown.push_back(0);
    co_return;
  }
};

}  // namespace tolva::testing_support

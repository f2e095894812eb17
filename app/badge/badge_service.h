#pragma once
// BadgeService: shows a total on its back end, clearing it for zero.

#include "badge/badge_backend.h"

namespace tolva {

class BadgeService {
 public:
  explicit BadgeService(BadgeBackend& backend) : backend_(backend) {}
  Task<void> setCount(int64_t count);

 private:
  BadgeBackend& backend_;
};

}  // namespace tolva

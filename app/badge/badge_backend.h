#pragma once
// Where the badge total ends up: the dock's icon on the desktop, a fake in
// tests.

#include <cstdint>

#include "core/task.h"

namespace tolva {

class BadgeBackend {
 public:
  virtual ~BadgeBackend() = default;
  // Shows `count`, which is above zero.
  virtual Task<void> set(int64_t count) = 0;
  virtual Task<void> clear() = 0;
};

}  // namespace tolva

#pragma once
// Where the runner shows the badge count: the desktop's dock, through a
// seam so the channel's handler can be tested without a bus.

#include <cstdint>

namespace tolva {

class LauncherBadge {
 public:
  virtual ~LauncherBadge() = default;
  // Shows `count` when it is 1 or more; removes the badge otherwise.
  virtual void show(int64_t count) = 0;
};

}  // namespace tolva

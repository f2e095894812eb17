#pragma once
// NativeDockBadgeBackend: sends the badge count to the runner over
// "tolva/dock_badge", which shows it on the application's dock icon.

#include "badge/badge_backend.h"
#include "channels/binary_messenger.h"

namespace tolva {

inline constexpr const char* kDockBadgeChannel = "tolva/dock_badge";

// Stateless. A runner without the channel leaves the dock as it is; an
// error reply is passed on, so the page learns that its report failed.
class NativeDockBadgeBackend : public BadgeBackend {
 public:
  explicit NativeDockBadgeBackend(BinaryMessenger& messenger) : messenger_(messenger) {}
  Task<void> set(int64_t count) override { return _set(count); }
  Task<void> clear() override { return _set(0); }

 private:
  Task<void> _set(int64_t count);
  BinaryMessenger& messenger_;
};

}  // namespace tolva

#pragma once
// The runner's handler of "tolva/dock_badge": the library's badge total,
// shown on the dock. It holds no reference to the window.

#include <memory>

#include "channels/binary_messenger.h"
#include "channels/launcher_badge.h"
#include "channels/method_channel.h"

namespace tolva {

class DockBadgeChannelHandler {
 public:
  // The messenger must outlive the handler.
  DockBadgeChannelHandler(BinaryMessenger& messenger, std::unique_ptr<LauncherBadge> badge);
  ~DockBadgeChannelHandler();
  DockBadgeChannelHandler(const DockBadgeChannelHandler&) = delete;
  DockBadgeChannelHandler& operator=(const DockBadgeChannelHandler&) = delete;

  void install();
  // "setBadge" with {"count": integer}; anything malformed counts as 0,
  // which removes the badge.
  MethodReply handle(const MethodCall& call);

 private:
  MethodChannel channel_;
  std::unique_ptr<LauncherBadge> badge_;
};

}  // namespace tolva

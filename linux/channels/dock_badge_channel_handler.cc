/*
 * Relays the library's setBadge calls on the dock badge channel to the LauncherBadge it owns.
 * install registers handle on the channel. The destructor clears that registration, so no call
 * reaches a destroyed handler.
 */
#include "channels/dock_badge_channel_handler.h"

#include "badge/native_dock_badge_backend.h"

namespace tolva {

DockBadgeChannelHandler::DockBadgeChannelHandler(BinaryMessenger& messenger, std::unique_ptr<LauncherBadge> badge)
    : channel_(messenger, kDockBadgeChannel), badge_(std::move(badge)) {}

DockBadgeChannelHandler::~DockBadgeChannelHandler() { channel_.setMethodCallHandler({}); }

void DockBadgeChannelHandler::install() {
  channel_.setMethodCallHandler([this](const MethodCall& call) { return handle(call); });
}

MethodReply DockBadgeChannelHandler::handle(const MethodCall& call) {
  if (call.method != "setBadge") return MethodReply::notImplemented();
  const Value& count = call.arguments["count"];
  badge_->show(count.isInt() ? count.asInt() : 0);
  return MethodReply::success();
}

}  // namespace tolva

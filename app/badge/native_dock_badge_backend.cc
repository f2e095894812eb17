/*
 * Sends the count as the "count" argument of "setBadge" over a channel built for each call, and
 * clearing sends zero.
 */
#include "badge/native_dock_badge_backend.h"

#include "channels/method_channel.h"

namespace tolva {

Task<void> NativeDockBadgeBackend::_set(int64_t count) {
  MethodChannel channel(messenger_, kDockBadgeChannel);
  ValueMap arguments;
  arguments.set("count", Value(count));
  try {
    // A runner without the plugin is ignored; any other failure reaches the caller.
    co_await channel.invoke("setBadge", std::move(arguments));
  } catch (const MissingPluginException&) {
  }
}

}  // namespace tolva

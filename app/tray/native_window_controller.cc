#include "tray/native_window_controller.h"

#include "channels/method_channel.h"

namespace tolva {

Task<void> NativeWindowController::invoke(std::string method) {
  MethodChannel channel(messenger_, kWindowChannel);
  try {
    co_await channel.invoke(method);
  } catch (const MissingPluginException&) {
    // The runner does not handle this call: nothing to do.
  }
}

}  // namespace tolva

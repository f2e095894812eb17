#include "tray/native_window_controller.h"

#include "channels/method_channel.h"

namespace tolva {

Task<void> NativeWindowController::show(const std::string& activationToken) {
  if (activationToken.empty()) return invoke("show");
  return invoke("show", ValueMap{{kActivationTokenKey, activationToken}});
}

Task<void> NativeWindowController::invoke(std::string method, Value arguments) {
  MethodChannel channel(messenger_, kWindowChannel);
  try {
    co_await channel.invoke(method, std::move(arguments));
  } catch (const MissingPluginException&) {
    // The runner does not handle this call: nothing to do.
  }
}

}  // namespace tolva

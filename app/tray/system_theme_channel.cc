/*
 * Wraps the system-theme method channel. isLight asks the runner for the panel's appearance, and
 * the handler installed in the constructor forwards "taskbarThemeChanged" calls to onThemeChanged
 * without waiting. The destructor clears the handler so that later runner calls do not reach a
 * destroyed object.
 */
#include "tray/system_theme_channel.h"

#include <exception>

#include "core/debug_log.h"

namespace tolva {

SystemThemeChannel::SystemThemeChannel(BinaryMessenger& messenger) : channel_(messenger, kSystemThemeChannel) {
  channel_.setMethodCallHandler([this](const MethodCall& call) { return _handleNativeCall(call); });
}

SystemThemeChannel::~SystemThemeChannel() { channel_.setMethodCallHandler({}); }

Task<bool> SystemThemeChannel::isLight() {
  try {
    Value reply = co_await channel_.invoke("getTaskbarTheme");
    // Anything but the string "dark", including a null or map reply, counts as light.
    co_return !(reply.isString() && reply.asString() == "dark");
  } catch (const MissingPluginException&) {
  } catch (const std::exception& error) {
    // C++ exceptions carry no stack trace; the text names the failure.
    debugPrint(std::string("[tray] getTaskbarTheme failed: ") + error.what());
  }
  co_return true;
}

MethodReply SystemThemeChannel::_handleNativeCall(const MethodCall& call) {
  if (call.method == "taskbarThemeChanged" && call.arguments.isMap() && onThemeChanged) {
    const Value& mode = call.arguments["mode"];
    bool light = !(mode.isString() && mode.asString() == "dark");
    // detach starts the listener's task without awaiting it, so the runner gets its reply at once.
    detach(onThemeChanged(light));
  }
  return MethodReply::success();
}

}  // namespace tolva

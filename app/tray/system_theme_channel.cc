#include "tray/system_theme_channel.h"

#include "core/debug_log.h"

namespace tolva {

SystemThemeChannel::SystemThemeChannel(BinaryMessenger& messenger) : channel_(messenger, kSystemThemeChannel) {
  channel_.setMethodCallHandler([this](const MethodCall& call) { return handleNativeCall(call); });
}

SystemThemeChannel::~SystemThemeChannel() { channel_.setMethodCallHandler({}); }

Task<bool> SystemThemeChannel::isLight() {
  try {
    Value reply = co_await channel_.invoke("getTaskbarTheme");
    co_return !(reply.isString() && reply.asString() == "dark");
  } catch (const MissingPluginException&) {
    co_return true;
  } catch (const std::exception& error) {
    debugPrint(std::string("[tray] getTaskbarTheme failed: ") + error.what());
    co_return true;
  }
}

MethodReply SystemThemeChannel::handleNativeCall(const MethodCall& call) {
  if (call.method == "taskbarThemeChanged" && call.arguments.isMap() && onThemeChanged_) {
    const Value& mode = call.arguments["mode"];
    detach(onThemeChanged_(!(mode.isString() && mode.asString() == "dark")));
  }
  return MethodReply::success();
}

}  // namespace tolva

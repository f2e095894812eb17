#include "channels/theme_channel_handler.h"

#include "theme/native_theme_channel.h"

namespace tolva {

ThemeChannelHandler::ThemeChannelHandler(BinaryMessenger& messenger, std::unique_ptr<WindowAppearance> window)
    : channel_(messenger, kThemeChannel), window_(std::move(window)) {}

ThemeChannelHandler::~ThemeChannelHandler() { channel_.setMethodCallHandler({}); }

void ThemeChannelHandler::install() {
  // The window starts light, with the light background, until the library
  // asks for the page's theme.
  apply(false, std::nullopt);
  channel_.setMethodCallHandler([this](const MethodCall& call) { return handle(call); });
}

void ThemeChannelHandler::apply(bool dark, const std::optional<std::string>& background) {
  auto color = cssColor(background);
  if (!color) color = cssColor(dark ? "#1B1E24" : "#F8FAFC");
  window_->setBackground(*color);
  window_->setDark(dark);
}

MethodReply ThemeChannelHandler::handle(const MethodCall& call) {
  // A window that is gone has no appearance to change; the library does not
  // need to hear about it.
  if (!window_->exists()) return MethodReply::success();
  if (call.method != "setTheme") return MethodReply::notImplemented();

  const Value& mode = call.arguments["mode"];
  bool dark = mode.isString() && mode.asString() == "dark";
  if (!dark && !(mode.isString() && mode.asString() == "light"))
    return MethodReply::error("bad_mode", "setTheme requires a 'mode' of 'light' or 'dark'", mode);

  const Value& background = call.arguments["background"];
  apply(dark, background.isString() ? std::optional(background.asString()) : std::nullopt);
  return MethodReply::success();
}

}  // namespace tolva

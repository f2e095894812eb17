/*
 * Answers getTaskbarTheme with the current mode and, once install has run, forwards each
 * colour-scheme change as taskbarThemeChanged. The destructor clears both the scheme's listener
 * and the channel's handler, because both lambdas capture this.
 */
#include "channels/system_theme_channel_handler.h"

#include "tray/system_theme_channel.h"

namespace tolva {

SystemThemeChannelHandler::SystemThemeChannelHandler(BinaryMessenger& messenger,
                                                     std::unique_ptr<SystemColorScheme> colorScheme,
                                                     std::function<bool()> windowExists)
    : channel_(messenger, kSystemThemeChannel),
      colorScheme_(std::move(colorScheme)),
      windowExists_(std::move(windowExists)) {}

SystemThemeChannelHandler::~SystemThemeChannelHandler() {
  colorScheme_->setChangeListener({});
  channel_.setMethodCallHandler({});
}

void SystemThemeChannelHandler::install() {
  channel_.setMethodCallHandler([this](const MethodCall& call) { return handle(call); });
  colorScheme_->setChangeListener([this] { announceChange(); });
}

MethodReply SystemThemeChannelHandler::handle(const MethodCall& call) {
  if (call.method != "getTaskbarTheme") return MethodReply::notImplemented();
  return MethodReply::success(colorScheme_->mode());
}

void SystemThemeChannelHandler::announceChange() {
  // A change that arrives after the window is destroyed is dropped instead of being sent to the
  // library.
  if (!windowExists_()) return;
  ValueMap arguments;
  arguments.set("mode", colorScheme_->mode());
  channel_.notify("taskbarThemeChanged", std::move(arguments));
}

}  // namespace tolva

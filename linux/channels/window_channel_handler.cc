/*
 * Maps the window channel's method calls onto the GTK main window, the drag helper and the
 * application. install registers handle, and the destructor clears it. Each window command returns
 * success even when window_ is null. quit acts on the application alone. Unknown methods get
 * notImplemented.
 */
#include "channels/window_channel_handler.h"

#include "tray/native_window_controller.h"
#include "window_activation.h"

namespace tolva {

WindowChannelHandler::WindowChannelHandler(BinaryMessenger& messenger, Gtk::Application& application,
                                           Gtk::Window& window, WindowDrag& drag)
    : channel_(messenger, kWindowChannel), application_(application), window_(&window), drag_(drag) {}

WindowChannelHandler::~WindowChannelHandler() { channel_.setMethodCallHandler({}); }

void WindowChannelHandler::install() {
  channel_.setMethodCallHandler([this](const MethodCall& call) { return handle(call); });
}

namespace {

// "show" may carry {"activationToken": token}; anything else means none.
std::string activationTokenArgument(const Value& arguments) {
  // Arguments that are not a map, and a token that is missing or not a string, both give an empty
  // string.
  if (!arguments.isMap()) return {};
  const Value& token = arguments.asMap().get(kActivationTokenKey);
  return token.isString() ? token.asString() : std::string();
}

}  // namespace

MethodReply WindowChannelHandler::handle(const MethodCall& call) {
  if (call.method == "show") {
    if (window_) presentWindow(*window_, activationTokenArgument(call.arguments));
    return MethodReply::success();
  }
  if (call.method == "hide") {
    if (window_) window_->set_visible(false);
    return MethodReply::success();
  }
  if (call.method == "startDrag") {
    if (window_) drag_.beginMove(*window_);
    return MethodReply::success();
  }
  if (call.method == "minimize") {
    if (window_) window_->minimize();
    return MethodReply::success();
  }
  if (call.method == "toggleMaximized") {
    // Flips the current state: a maximized window is restored, and any other window is maximized.
    if (window_) window_->is_maximized() ? window_->unmaximize() : window_->maximize();
    return MethodReply::success();
  }
  if (call.method == "showWindowMenu") {
    if (window_) drag_.showWindowMenu(*window_);
    return MethodReply::success();
  }
  if (call.method == "quit") {
    // quit needs no window, so it is not guarded by window_.
    application_.quit();
    return MethodReply::success();
  }
  return MethodReply::notImplemented();
}

}  // namespace tolva

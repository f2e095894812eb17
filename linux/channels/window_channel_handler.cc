#include "channels/window_channel_handler.h"

#include "tray/native_window_controller.h"

namespace tolva {

WindowChannelHandler::WindowChannelHandler(BinaryMessenger& messenger, Gtk::Application& application,
                                           Gtk::Window& window, WindowDrag& drag)
    : channel_(messenger, kWindowChannel), application_(application), window_(&window), drag_(drag) {}

WindowChannelHandler::~WindowChannelHandler() { channel_.setMethodCallHandler({}); }

void WindowChannelHandler::install() {
  channel_.setMethodCallHandler([this](const MethodCall& call) { return handle(call); });
}

MethodReply WindowChannelHandler::handle(const MethodCall& call) {
  if (call.method == "show") {
    if (window_) window_->present();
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
  if (call.method == "quit") {
    application_.quit();
    return MethodReply::success();
  }
  return MethodReply::notImplemented();
}

}  // namespace tolva

#pragma once
// The runner's handler of "tolva/window": show, hide, startDrag and quit, and
// for the window's own controls minimize, toggleMaximized and
// showWindowMenu.

#include <gtkmm/application.h>
#include <gtkmm/window.h>

#include "channels/binary_messenger.h"
#include "channels/method_channel.h"
#include "window_drag.h"

namespace tolva {

class WindowChannelHandler {
 public:
  // The messenger, application and drag must outlive the handler; the
  // window too, unless forgetWindow() was called first.
  WindowChannelHandler(BinaryMessenger& messenger, Gtk::Application& application, Gtk::Window& window,
                       WindowDrag& drag);
  ~WindowChannelHandler();
  WindowChannelHandler(const WindowChannelHandler&) = delete;
  WindowChannelHandler& operator=(const WindowChannelHandler&) = delete;

  void install();
  // After this the handler acts as if the window were gone: "show" and
  // "quit" still work, "hide" and "startDrag" do nothing.
  void forgetWindow() { window_ = nullptr; }
  MethodReply handle(const MethodCall& call);

 private:
  MethodChannel channel_;
  Gtk::Application& application_;
  Gtk::Window* window_;
  WindowDrag& drag_;
};

}  // namespace tolva

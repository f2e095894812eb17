#pragma once
// The runner's side of "tolva/window": show, hide, startDrag and quit, and
// for the window's own controls minimize, toggleMaximized and
// showWindowMenu.

#include <gtkmm/application.h>
#include <gtkmm/window.h>

#include "channels/method_channel.h"
#include "window_drag.h"

namespace tolva {

class WindowChannel {
 public:
  WindowChannel(BinaryMessenger& messenger, Gtk::Application& application, Gtk::Window& window, WindowDrag& drag);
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

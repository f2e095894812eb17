#pragma once
// The main window: the library's content under a hidden title bar. Closing
// it only hides it; the program keeps running until an explicit quit.

#include <gtkmm/applicationwindow.h>
#include <gtkmm/box.h>

#include <memory>

#include "channels/in_process_messenger.h"
#include "gtk/plugin_registry.h"
#include "window_channel.h"
#include "window_drag.h"

namespace tolva {

class MainWindow : public Gtk::ApplicationWindow {
 public:
  explicit MainWindow(Gtk::Application& application);
  ~MainWindow() override;

  // The library's end of the channels.
  BinaryMessenger& libraryMessenger() { return messengers_.librarySide(); }
  PluginRegistry& plugins() { return plugins_; }

 private:
  InProcessMessengerPair messengers_;
  PluginRegistry plugins_;
  Gtk::Box content_;
  WindowDrag drag_;
  std::unique_ptr<WindowChannel> windowChannel_;
};

}  // namespace tolva

#pragma once
// The main window: the library's content under a hidden title bar. Closing
// it never ends the program: the library decides what a close does (hide
// to the tray, or minimise), and until the library is up it hides. Its
// size and maximised state are kept for the next run.

#include <gtkmm/applicationwindow.h>
#include <gtkmm/box.h>

#include <memory>

#include "channels/dock_badge_channel_handler.h"
#include "channels/in_process_messenger.h"
#include "channels/system_theme_channel_handler.h"
#include "channels/theme_channel_handler.h"
#include "channels/window_channel_handler.h"
#include "gtk/app_main.h"
#include "gtk/plugin_registry.h"
#include "window_drag.h"
#include "window_geometry_memory.h"

namespace tolva {

class MainWindow : public Gtk::ApplicationWindow {
 public:
  MainWindow(Gtk::Application& application, std::shared_ptr<AppLinksPlugin> appLinks);
  ~MainWindow() override;

  PluginRegistry& plugins() { return plugins_; }
  // Keeps the window's size for the next run; the program is about to end.
  void saveGeometryBeforeExit() { geometry_.saveBeforeExit(); }

 private:
  InProcessMessengerPair messengers_;
  PluginRegistry plugins_;
  Gtk::Box content_;
  WindowDrag drag_;
  WindowGeometryMemory geometry_{*this};
  std::unique_ptr<WindowChannelHandler> windowChannel_;
  std::unique_ptr<DockBadgeChannelHandler> dockBadgeChannel_;
  std::unique_ptr<ThemeChannelHandler> themeChannel_;
  std::unique_ptr<SystemThemeChannelHandler> systemThemeChannel_;
  // Last, so the library's objects go before the channels, plug-ins and
  // content area they use.
  AppRuntime app_;
};

}  // namespace tolva

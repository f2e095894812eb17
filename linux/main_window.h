#pragma once
// The main window: the library's content under a hidden title bar. Closing
// it only hides it; the program keeps running until an explicit quit.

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

namespace tolva {

class MainWindow : public Gtk::ApplicationWindow {
 public:
  MainWindow(Gtk::Application& application, std::shared_ptr<AppLinksPlugin> appLinks);
  ~MainWindow() override;

  PluginRegistry& plugins() { return plugins_; }

 private:
  InProcessMessengerPair messengers_;
  PluginRegistry plugins_;
  Gtk::Box content_;
  WindowDrag drag_;
  std::unique_ptr<WindowChannelHandler> windowChannel_;
  std::unique_ptr<DockBadgeChannelHandler> dockBadgeChannel_;
  std::unique_ptr<ThemeChannelHandler> themeChannel_;
  std::unique_ptr<SystemThemeChannelHandler> systemThemeChannel_;
  // Last, so the library's objects go before the channels, plug-ins and
  // content area they use.
  AppRuntime app_;
};

}  // namespace tolva

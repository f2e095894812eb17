#pragma once
// TolvaClientsApp: the application root. It owns the theme controller,
// restyles the library's widgets from it, and shows the web shell page.

#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>

#include "core/observable.h"
#include "gtk/web_shell_page.h"
#include "theme/color_scheme.h"
#include "theme/theme_controller.h"

namespace tolva {

class TolvaClientsApp {
 public:
  TolvaClientsApp(Gtk::Window& window, Gtk::Box& contentArea, ServerConfig& config, McpEntryActions& entryActions,
                  BinaryMessenger& messenger, PluginRegistry& plugins, std::function<void()> startTray = {});
  ~TolvaClientsApp();

  ThemeController& theme() { return theme_; }
  WebShellPage& page() { return *page_; }
  AppTheme themeData(ThemeMode brightness) const { return tolva::themeData(brightness, theme_); }

 private:
  void applyTheme();

  Gtk::Window& window_;
  Gtk::Box& contentArea_;
  ThemeController theme_;
  Glib::RefPtr<Gtk::CssProvider> css_;
  ScopedListener themeListener_;
  std::unique_ptr<WebShellPage> page_;
};

}  // namespace tolva

#pragma once
// WebShellPage: the one screen of the application. It fills the window with
// the tab strip above the tabs' web views. The wiring of every service
// lives in its ShellServices member; the page builds the widgets, shows
// what the services hold and calls their operations.

#include <gtkmm/box.h>
#include <gtkmm/stack.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>

#include "channels/binary_messenger.h"
#include "core/observable.h"
#include "gtk/plugin_registry.h"
#include "mcp/gtk/mcp_pill.h"
#include "shell/shell_services.h"
#include "tabs/gtk/stack_web_view_factory.h"
#include "tabs/gtk/tab_strip.h"

namespace tolva {

class WebShellPage : public Gtk::Box {
 public:
  WebShellPage(Gtk::Window& window, ServerConfig& config, ThemeController& theme, McpEntryActions& entryActions,
               BinaryMessenger& messenger, PluginRegistry& plugins, std::function<void()> startTray = {});
  ~WebShellPage() override;

  TabStrip& strip() { return *strip_; }

  void openSettings();

 private:
  void onThemeChanged();
  void onIndicatorChanged();

  Gtk::Window& window_;
  PluginRegistry& plugins_;
  // The web views' stack and factory come before the services, whose web
  // view host puts views into the stack and must go first.
  Gtk::Stack webViewStack_;
  std::unique_ptr<StackWebViewFactory> webViewFactory_;
  ShellServices services_;
  McpPill pill_;
  std::unique_ptr<TabStrip> strip_;
  ScopedListener themeListener_;
  ScopedListener indicatorListener_;
};

}  // namespace tolva

#pragma once
// WebShellPage: the one screen of the application. It fills the window with
// the tab strip above the tabs' web views. The wiring of every service
// lives in its ShellServices member; the page builds the widgets, shows
// what the services hold and calls their operations.

#include <gtkmm/box.h>
#include <gtkmm/shortcutswindow.h>
#include <gtkmm/stack.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>

#include <giomm/networkmonitor.h>

#include "channels/binary_messenger.h"
#include "core/lifetime.h"
#include "core/observable.h"
#include "downloads/gtk/downloads_indicator.h"
#include "gtk/find_bar.h"
#include "gtk/plugin_registry.h"
#include "gtk/shortcut_actions.h"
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
  void showShortcuts();
  FindBar& findBar() { return *findBar_; }

 private:
  void onThemeChanged();
  void onIndicatorChanged();
  void watchNetwork();

  Gtk::Window& window_;
  PluginRegistry& plugins_;
  // The web views' stack and factory come before the services, whose web
  // view host puts views into the stack and must go first.
  Gtk::Stack webViewStack_;
  std::unique_ptr<StackWebViewFactory> webViewFactory_;
  // Ends with the page: a retry timer that fires later checks it. Made
  // before the services, whose tabs may start a timer.
  Lifetime lifetime_;
  ShellServices services_;
  McpPill pill_;
  std::unique_ptr<TabStrip> strip_;
  ScopedListener themeListener_;
  ScopedListener indicatorListener_;
  // Shown before the pill in the strip's trailing area.
  Gtk::Box trailing_{Gtk::Orientation::HORIZONTAL, 6};
  std::unique_ptr<DownloadsIndicator> downloadsIndicator_;
  sigc::connection networkChanged_;
  std::unique_ptr<FindBar> findBar_;
  std::unique_ptr<ShortcutActions> shortcutActions_;
  std::unique_ptr<Gtk::ShortcutsWindow> shortcutsWindow_;
  ScopedListener commandTabsListener_;
  ScopedListener commandFindListener_;
  sigc::connection closeRequest_;
};

}  // namespace tolva

#pragma once
// WebShellPage: the one screen of the application. It fills the window with
// the tab strip above the web view host and wires every service together.

#include <gtkmm/box.h>
#include <gtkmm/stack.h>

#include <memory>

#include "badge/badge_aggregator.h"
#include "badge/badge_service.h"
#include "badge/native_dock_badge_backend.h"
#include "channels/binary_messenger.h"
#include "core/observable.h"
#include "diagnostics/webview_diagnostics.h"
#include "gtk/plugin_registry.h"
#include "mcp_entry_actions.h"
#include "settings/server_config.h"
#include "tabs/gtk/stack_web_view_factory.h"
#include "tabs/tabs_controller.h"
#include "tabs/webview_host.h"
#include "theme/native_theme_channel.h"
#include "theme/theme_controller.h"
#include "tray/native_window_controller.h"

namespace tolva {

class WebShellPage : public Gtk::Box {
 public:
  WebShellPage(ServerConfig& config, ThemeController& theme, McpEntryActions& entryActions,
               BinaryMessenger& messenger, PluginRegistry& plugins);
  ~WebShellPage() override;

  TabsController& tabs() { return tabs_; }
  WebViewHost& host() { return *host_; }

 private:
  // The active tab's web view controller, if it exists yet.
  WebViewController* controller() const { return host_ ? host_->activeController() : nullptr; }
  void openMcpSurface();
  void onConfigChanged();
  Task<bool> onCreateWindow(WebViewController& controller, const CreateWindowRequest& request);

  ServerConfig& config_;
  ThemeController& theme_;
  McpEntryActions& entryActions_;
  PluginRegistry& plugins_;
  NativeWindowController window_;
  WebViewDiagnostics tabDiagnostics_{"wv"};
  WebViewDiagnostics popupDiagnostics_{"wv-popup"};
  TabsController tabs_;
  NativeDockBadgeBackend dockBadge_;
  BadgeService badgeService_{dockBadge_};
  BadgeAggregator badges_{badgeService_};
  PlatformNativeThemeChannel nativeTheme_;
  Gtk::Box top_;
  Gtk::Stack webViewStack_;
  std::unique_ptr<StackWebViewFactory> webViewFactory_;
  std::unique_ptr<WebViewHost> host_;
  ScopedListener configListener_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tolva

#pragma once
// WebShellPage: the one screen of the application. It fills the window with
// the tab strip above the web view host and wires every service together.

#include <gtkmm/box.h>
#include <gtkmm/stack.h>
#include <gtkmm/window.h>

#include <memory>

#include "badge/badge_aggregator.h"
#include "bridge/bridge_dispatcher.h"
#include "badge/badge_service.h"
#include "badge/native_dock_badge_backend.h"
#include "channels/binary_messenger.h"
#include "core/observable.h"
#include "deeplinks/deep_link_router.h"
#include "diagnostics/webview_diagnostics.h"
#include "gtk/plugin_registry.h"
#include "mcp/gtk/mcp_pill.h"
#include "notifications/local_notification_presenter.h"
#include "notifications/notification_service.h"
#include "mcp_entry_actions.h"
#include "settings/server_config.h"
#include "tabs/gtk/stack_web_view_factory.h"
#include "tabs/gtk/tab_strip.h"
#include "tabs/tabs_controller.h"
#include "tabs/webview_host.h"
#include "theme/native_theme_channel.h"
#include "theme/theme_controller.h"
#include "tray/native_window_controller.h"
#include "updater/update_service.h"

namespace tolva {

class WebShellPage : public Gtk::Box {
 public:
  WebShellPage(Gtk::Window& window, ServerConfig& config, ThemeController& theme, McpEntryActions& entryActions,
               BinaryMessenger& messenger, PluginRegistry& plugins);
  ~WebShellPage() override;

  TabsController& tabs() { return tabs_; }
  WebViewHost* host() { return host_.get(); }
  TabStrip& strip() { return *strip_; }

  void openMcpSurface();
  void openSettings();

 private:
  // The active tab's web view controller, if it exists yet.
  WebViewController* controller() const { return host_ ? host_->activeController() : nullptr; }
  void onConfigChanged();
  Task<void> presentNotification(NotificationRequest request);
  Task<void> initializeNotifications();
  void onThemeChanged();
  void onIndicatorChanged();
  Task<bool> onCreateWindow(WebViewController& controller, const CreateWindowRequest& request);

  Gtk::Window& window_;
  ServerConfig& config_;
  ThemeController& theme_;
  McpEntryActions& entryActions_;
  PluginRegistry& plugins_;
  NativeWindowController nativeWindow_;
  WebViewDiagnostics tabDiagnostics_{"wv"};
  WebViewDiagnostics popupDiagnostics_{"wv-popup"};
  TabsController tabs_;
  NativeDockBadgeBackend dockBadge_;
  BadgeService badgeService_{dockBadge_};
  BadgeAggregator badges_{badgeService_};
  PlatformNativeThemeChannel nativeTheme_;
  std::unique_ptr<LocalNotificationPresenter> notificationPresenter_;
  NotificationService notifications_;
  UpdateService updates_;
  // Declared before the host: web views must go before the dispatcher.
  BridgeDispatcher dispatcher_;
  McpPill pill_;
  std::unique_ptr<TabStrip> strip_;
  Gtk::Stack webViewStack_;
  std::unique_ptr<StackWebViewFactory> webViewFactory_;
  std::unique_ptr<WebViewHost> host_;
  std::unique_ptr<DeepLinkRouter> deepLinks_;
  ScopedListener configListener_;
  ScopedListener themeListener_;
  ScopedListener indicatorListener_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tolva

#pragma once
// ShellServices: the wiring of the whole application, without a widget.
//
// It owns the tab model, the web view host, the one bridge dispatcher and
// the services behind the bridge (badge aggregation, notifications, the
// window theme channel, the MCP indicator), the update service, deep links
// and the registration of the MCP entry action, and offers the operations
// that the tab strip, the menus, the tray and the pages reach. The web shell
// page (gtk/web_shell_page.h) keeps one as a member, builds widgets over
// it, and lends it the few things only widgets can do (ShellViewSeams), so
// every behaviour of the shell can be unit-tested with fakes.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "badge/badge_aggregator.h"
#include "badge/native_dock_badge_backend.h"
#include "bridge/bridge_dispatcher.h"
#include "channels/binary_messenger.h"
#include "core/task.h"
#include "deeplinks/deep_link_router.h"
#include "diagnostics/webview_diagnostics.h"
#include "downloads/downloads_controller.h"
#include "notifications/local_notification_presenter.h"
#include "notifications/notification_service.h"
#include "notifications/notifications_plugin.h"
#include "settings/page_zoom.h"
#include "settings/server_config.h"
#include "shell/find_session.h"
#include "shell/mcp_entry_actions.h"
#include "shell/window_close.h"
#include "tabs/tabs_controller.h"
#include "tabs/webview_host.h"
#include "theme/native_theme_channel.h"
#include "theme/theme_controller.h"
#include "tray/native_window_controller.h"
#include "updater/update_service.h"
#include "webview/web_view.h"

namespace tolva {

class AppLinksPlugin;
class AutoUpdaterBackend;
class McpIndicatorController;
class TrayPlugin;
class UrlLauncher;

// The platform services the shell uses; every slot may be empty when the
// platform lacks the service, and the shell goes on without it.
struct ShellPlatform {
  std::shared_ptr<AppLinksPlugin> appLinks;
  std::shared_ptr<AutoUpdaterBackend> autoUpdater;
  std::shared_ptr<NotificationsPlugin> notifications;
  std::shared_ptr<UrlLauncher> urlLauncher;
  // Creates the tabs' web views; it must outlive the shell.
  WebViewFactory* webViews = nullptr;
  // The folder downloads go to; empty: the user's XDG download folder.
  std::function<std::string()> downloadFolder;
  // Decides what closing the window does (hide to it, or minimise).
  std::shared_ptr<TrayPlugin> tray;
};

// What the page's widgets do for the shell. Every seam is required but
// the last two.
struct ShellViewSeams {
  // Runs the callback once, after the next frame has been drawn.
  std::function<void(std::function<void()>)> runAfterNextFrame;
  // False once the page has left the user interface.
  std::function<bool()> isMounted;
  // Shows the sign-in popup for a page's window request (new_window_routing.h).
  std::function<Task<bool>(const CreateWindowRequest&)> showSignInPopup;
  // Runs the callback once after the delay (a tab's automatic retry of a
  // failed load). May be empty: tabs then retry on the network's return
  // and the user's word only.
  std::function<void(std::chrono::milliseconds, std::function<void()>)> runLater;
  // Opens the server base dialog (the failure page's "Change server base…").
  std::function<void()> openServerBaseDialog;
};

// One operation the keyboard reaches, named as its "app." action (see
// shell/shortcuts.h). `isEnabled` is empty for commands that are always
// enabled; a disabled command leaves its keys to the focused widget or page.
// Alt+1 to Alt+8 go to the tabs at those places ("tab-1" ... "tab-8");
// Alt+9 goes to the last tab, as in browsers.
inline constexpr int kNumberedTabs = 8;

struct ShellCommand {
  std::string name;
  std::function<void()> run;
  std::function<bool()> isEnabled;
};

class ShellServices {
 public:
  // `config`, `theme`, `entryActions` and `messenger` outlive the shell.
  ShellServices(ServerConfig& config, ThemeController& theme, McpEntryActions& entryActions,
                BinaryMessenger& messenger, ShellPlatform platform, ShellViewSeams view);
  ~ShellServices();
  ShellServices(const ShellServices&) = delete;
  ShellServices& operator=(const ShellServices&) = delete;

  // Starts the shell. The home tab's web view comes first and starts its
  // load, so the engine launches its web and network processes while
  // everything else runs: nothing that can wait stands in the page's way.
  // Then, without waiting for one another, the desktop services: the tray
  // (`startTray`, which the application runtime owns; may be empty), the
  // notification set-up, the deep-link subscription and the update check.
  void start(std::function<void()> startTray = {});

  ServerConfig& config() { return config_; }
  ThemeController& theme() { return theme_; }
  TabsController& tabs() { return tabs_; }
  McpIndicatorController& mcpIndicator() { return dispatcher_.mcpIndicator(); }
  const WebViewDiagnostics& popupDiagnostics() const { return popupDiagnostics_; }
  // The active tab's web view controller, or null before it exists.
  WebViewController* activeController() const;

  // Loads the MCP setup page in the active tab (or a new tab when no web
  // view exists yet) and brings the window to the front.
  void openMcpSurface();
  void snoozeMcpIndicator();
  void goBack();
  void startWindowDrag();
  void toggleWindowMaximized();
  void showWindowMenu();
  // The window's close button: hide to the tray, or minimise without one.
  void closeWindow();
  void quit();
  // The "Check for Updates…" item; failures reach the caller.
  Task<void> checkForUpdates();
  // A page's request to open a window: the sign-in popup or a new tab,
  // placed next to the opener's tab when it is known.
  Task<bool> openWindow(const CreateWindowRequest& request, const std::string& openerTabId = {});
  // A clicked notification's target loads in the active tab.
  void openNotificationTarget(const std::optional<std::string>& target);
  // The network came back: tabs showing the failure page try again.
  void retryFailedPages();
  DownloadsController& downloads() { return downloads_; }

  // The keyboard's operations, one per action of the shortcut list that
  // the shell carries out itself; their enabled state follows the tabs and
  // the find bar.
  std::vector<ShellCommand> commands();
  PageZoom& zoom() { return zoom_; }
  FindSession& find() { return find_; }
  void goForward();
  void reload();
  void reloadBypassingCache();
  // Only while the active tab loads and the find bar is closed: otherwise
  // Escape belongs to the find bar or the page.
  bool canStopLoading() const;
  void stopLoading();
  void print();
  void openFind();
  // The tab context menu's Reload (its other items are the tab model's).
  void reloadTab(const std::string& tabId);
  // A click on one of the pages' notifications: its target loads in the
  // active tab and the window comes forward with the click's activation
  // token, also when the target is dropped.
  void onNotificationClicked(const std::optional<std::string>& target, const std::string& activationToken);

 private:
  void openHomeTab();
  void onConfigChanged();
  Task<void> presentNotification(NotificationRequest request);
  Task<void> initializeNotifications();
  OwnPageColors ownPageColors() const;
  void tellAboutDownload(const DownloadNotice& notice);
  static Task<void> showDownloadNotice(std::shared_ptr<NotificationsPlugin> plugin, std::string title,
                                      std::string body, std::vector<NotificationsPlugin::Button> buttons);

  ServerConfig& config_;
  ThemeController& theme_;
  // Keeps the plug-ins alive for the services that hold them by reference.
  ShellPlatform platform_;
  ShellViewSeams view_;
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
  // Before the host: the tabs' downloads report to it.
  DownloadsController downloads_;
  // Declared before the host: web views must go before the dispatcher.
  BridgeDispatcher dispatcher_;
  std::unique_ptr<WebViewHost> host_;
  std::unique_ptr<DeepLinkRouter> deepLinks_;
  PageZoom zoom_;
  FindSession find_;
  ScopedListener zoomListener_;
  // Added after the host's own listener, so the host sees tab changes first.
  ScopedListener findTabsListener_;
  std::unique_ptr<WindowCloser> windowCloser_;
  // Declared last, so they are the first to go: after that no tray click
  // and no change of the server base reaches the shell.
  McpEntryActions::Registration entryRegistration_;
  ScopedListener configListener_;
};

}  // namespace tolva

/*
 * Builds the application's services in the constructor, mostly through lambdas that capture this
 * and run only later, and exposes the operations that the menus, keys, tray and pages use. start()
 * creates the web view host, whose views begin loading the home tab, then launches the tray,
 * notification, deep-link and update tasks with detach, without waiting for any of them. Many
 * operations act on the active tab's controller and do nothing when there is none. Members are
 * built in the header's declaration order and destroyed in reverse, and the header's member
 * comments depend on that order.
 */
#include "shell/shell_services.h"

#include <glib.h>

#include <stdexcept>

#include "bridge/js_bridge.h"
#include "bridge/url_launcher.h"
#include "core/debug_log.h"
#include "downloads/download_names.h"
#include "mcp/mcp_indicator.h"
#include "notifications/notification_target.h"
#include "notifications/notifications_plugin.h"
#include "tabs/new_window_routing.h"
#include "theme/color_scheme.h"
#include "tray/tray_plugin.h"

namespace tolva {

// Members are initialized in header declaration order, whatever the order of this list. So
// platform_ is filled before updates_ and downloads_ read it, and badges_, notifications_ and
// nativeTheme_ exist before dispatcher_ takes their addresses. The tabs ask the config for the
// home URL each time, so it follows later changes to the base.
ShellServices::ShellServices(ServerConfig& config, ThemeController& theme, McpEntryActions& entryActions,
                             BinaryMessenger& messenger, ShellPlatform platform, ShellViewSeams view)
    : config_(config),
      theme_(theme),
      platform_(std::move(platform)),
      view_(std::move(view)),
      nativeWindow_(messenger),
      tabs_([&config] { return config.homeUrl(); }),
      dockBadge_(messenger),
      nativeTheme_(messenger),
      notifications_([this](NotificationRequest request) { return presentNotification(std::move(request)); }),
      updates_(platform_.autoUpdater.get()),
      downloads_({.folder = platform_.downloadFolder ? platform_.downloadFolder
                                                     : [] {
                                                         // g_get_user_special_dir may return null when no
                                                         // download folder is configured; an empty string
                                                         // then goes to downloadFolderFor together with the
                                                         // home directory.
                                                         const char* xdg =
                                                             g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
                                                         return downloadFolderFor(xdg ? xdg : "", g_get_home_dir());
                                                       },
                  .notify = [this](const DownloadNotice& notice) { tellAboutDownload(notice); }}),
      dispatcher_(BridgeServices{.urlLauncher = platform_.urlLauncher,
                                 .installerFactory = {},
                                 .notifications = &notifications_,
                                 .badges = &badges_,
                                 .theme = &theme_,
                                 .nativeTheme = &nativeTheme_}),
      zoom_(config.store()),
      find_([this](const std::string& tabId) { return host_ ? host_->controllerFor(tabId) : nullptr; }) {
  // Without a notifications plug-in there is no presenter: page notifications then fail in
  // presentNotification, and download notices are skipped.
  if (platform_.notifications) {
    notificationPresenter_ = std::make_unique<LocalNotificationPresenter>(
        [this](const std::optional<std::string>& target, const std::string& activationToken) {
          onNotificationClicked(target, activationToken);
        },
        *platform_.notifications);
  }

  // Built in the body, after every member exists. Its seams read the base URL and the active
  // controller at the time they are called.
  deepLinks_ = std::make_unique<DeepLinkRouter>(
      platform_.appLinks, DeepLinkRouterSeams{.baseUrl = [this] { return config_.baseUrl(); },
                                              .activeController = [this] { return activeController(); },
                                              .showWindow = [this] { detach(nativeWindow_.show()); },
                                              .runAfterNextFrame = view_.runAfterNextFrame,
                                              .log = {}});

  zoomListener_ = ScopedListener(zoom_, [this] {
    // Before openHomeTab there is no host; views created later read the level through the
    // delegate's zoomLevel instead.
    if (host_) host_->applyZoomLevel();
  });
  // The find bar searches the tab it opened over; it closes when the user
  // goes to another tab or that tab is closed.
  findTabsListener_ = ScopedListener(tabs_, [this] {
    if (find_.isOpen() && find_.tabId() != tabs_.activeTab()->id) find_.close();
  });
  windowCloser_ = std::make_unique<WindowCloser>(
      config_.store(), nativeWindow_,
      WindowCloseSeams{.trayHostPresent = [this] { return platform_.tray && platform_.tray->hasHost(); },
                       .notify = [this](NotificationRequest request) {
                         // Close-time notices go through the same service as page notifications,
                         // so they also need the presenter.
                         return notifications_.show(std::move(request));
                       }});

  // Set-up order: the config listener, then the MCP entry action; start()
  // opens the home tab and starts the rest.
  configListener_ = ScopedListener(config_, [this] { onConfigChanged(); });
  // This replaces any operation registered earlier, so openMcpSurface on the holder then runs this
  // shell's operation.
  entryRegistration_ = entryActions.registerOpenMcpSurface([this] { openMcpSurface(); });
}

ShellServices::~ShellServices() = default;

void ShellServices::start(std::function<void()> startTray) {
  // When there is no web view factory, the shell runs without views and the desktop services still
  // start.
  openHomeTab();
  if (startTray) startTray();
  // This runs only when a presenter exists; initialization failures are swallowed inside
  // initializeNotifications.
  if (notificationPresenter_) detach(initializeNotifications());
  detach(deepLinks_->start());
  detach(updates_.initialize());
}

// The web view host builds a view for every tab the model holds, the home
// tab's first, and each view starts loading its tab's URL at once.
void ShellServices::openHomeTab() {
  // With no factory there are no views at all, and an existing host makes a second call do
  // nothing.
  if (!platform_.webViews || host_) return;
  WebViewHostDelegate delegate;
  delegate.removeBadge = [this](const std::string& tabId) { detach(badges_.remove(tabId)); };
  delegate.registerBridge = [this](WebViewController& controller, const std::string& tabId) {
    registerBridgeHandlers(controller, dispatcher_, tabId);
  };
  delegate.trustedBase = [this] { return config_.baseUrl(); };
  delegate.onCreateWindow = [this](WebViewController& opener, const CreateWindowRequest& request) {
    // The opener's tab id is an empty string when no host exists.
    return openWindow(request, host_ ? host_->tabIdOf(opener) : std::string());
  };
  delegate.recovery = {.colors = [this] { return ownPageColors(); },
                       .runLater = view_.runLater,
                       .openServerBaseDialog = view_.openServerBaseDialog};
  // This pointer does not own its target: downloads_ is declared before host_, so it outlives the
  // views.
  delegate.downloads = &downloads_;
  delegate.zoomLevel = [this] { return zoom_.level(); };
  host_ = std::make_unique<WebViewHost>(tabs_, *platform_.webViews, tabDiagnostics_, std::move(delegate));
}

WebViewController* ShellServices::activeController() const {
  return host_ ? host_->activeController() : nullptr;
}

void ShellServices::openMcpSurface() {
  std::string url = config_.baseUrl() + "/settings/integrations#desktop-mcp";
  // With no web view yet, the URL becomes a new tab in the model, and that tab gets a view when
  // the host is built.
  if (WebViewController* active = activeController()) detach(active->loadUrl(url));
  else tabs_.addTabWithUrl(url);
  detach(nativeWindow_.show());
}

void ShellServices::snoozeMcpIndicator() { dispatcher_.mcpIndicator().snooze(); }

void ShellServices::goBack() {
  if (host_) detach(host_->goBackActive());
}

void ShellServices::startWindowDrag() { detach(nativeWindow_.startDrag()); }

void ShellServices::toggleWindowMaximized() { detach(nativeWindow_.toggleMaximized()); }

void ShellServices::showWindowMenu() { detach(nativeWindow_.showWindowMenu()); }

void ShellServices::closeWindow() { detach(windowCloser_->onCloseRequested()); }

void ShellServices::quit() { detach(nativeWindow_.quit()); }

Task<void> ShellServices::checkForUpdates() { return updates_.checkNow(); }

Task<bool> ShellServices::openWindow(const CreateWindowRequest& request, const std::string& openerTabId) {
  // The seams are used before the routing's first suspension only, while
  // the shell certainly exists.
  return handleCreateWindow(request, {.isMounted = view_.isMounted,
                                      .showSignInPopup = view_.showSignInPopup,
                                      .addTabWithUrl = [this, openerTabId](const std::string& url) {
                                        // openerTabId is captured by value, so the callback does
                                        // not depend on the caller's string.
                                        tabs_.addTabOpenedBy(openerTabId, url);
                                      }});
}

void ShellServices::openNotificationTarget(const std::optional<std::string>& target) {
  tolva::openNotificationTarget(activeController(), config_.baseUrl(), target);
}

void ShellServices::retryFailedPages() {
  if (host_) host_->retryFailedPages();
}

OwnPageColors ShellServices::ownPageColors() const {
  // Colors follow the theme's current mode at each call, so the shell's own pages match the app's
  // theme.
  const ColorScheme scheme = themeData(theme_.mode(), theme_).scheme;
  return {.background = scheme.surface,
          .text = scheme.onSurface,
          .mutedText = scheme.onSurfaceVariant,
          .accent = scheme.primary,
          .onAccent = scheme.onPrimary,
          .border = scheme.outlineVariant};
}

void ShellServices::tellAboutDownload(const DownloadNotice& notice) {
  if (!platform_.notifications) return;
  // The buttons hold the launcher, not the shell: a click may come after
  // the window has gone.
  std::shared_ptr<UrlLauncher> launcher = platform_.urlLauncher;
  // Each button gets its own closure holding the launcher and one URI; without a launcher, a click
  // does nothing.
  auto opener = [launcher](const std::string& uri) {
    return [launcher, uri] {
      if (launcher) detach(launcher->launch(uri));
    };
  };
  std::vector<NotificationsPlugin::Button> buttons;
  // Open is pushed first, so a click on the notification body opens the file when there is a file
  // URI, and the folder otherwise. With neither URI the notice has no buttons.
  if (notice.fileUri) buttons.push_back({"Open", opener(*notice.fileUri)});
  if (notice.folderUri) buttons.push_back({"Show in Folder", opener(*notice.folderUri)});
  // The function is static and receives the plug-in by shared_ptr, so the detached task holds
  // nothing of the shell.
  detach(showDownloadNotice(platform_.notifications, notice.title, notice.body, std::move(buttons)));
}

std::vector<ShellCommand> ShellServices::commands() {
  // Each entry is a name, an action and an enabled test. close-tab is enabled only when there is
  // more than one tab, and back only when the active tab can go back.
  std::vector<ShellCommand> commands = {
      {"new-tab", [this] { tabs_.addTab(); }, {}},
      {"close-tab", [this] { tabs_.closeTab(tabs_.activeTab()->id); }, [this] { return tabs_.tabs().size() > 1; }},
      {"next-tab", [this] { tabs_.activateNext(); }, {}},
      {"previous-tab", [this] { tabs_.activatePrevious(); }, {}},
      {"last-tab", [this] { tabs_.activateLast(); }, {}},
      {"reopen-closed-tab", [this] { tabs_.reopenClosedTab(); }, [this] { return tabs_.hasClosedTabs(); }},
      {"reload", [this] { reload(); }, {}},
      {"reload-bypassing-cache", [this] { reloadBypassingCache(); }, {}},
      {"stop", [this] { stopLoading(); }, [this] { return canStopLoading(); }},
      {"back", [this] { goBack(); }, [this] { return tabs_.activeTab()->canGoBack; }},
      {"forward", [this] { goForward(); }, {}},
      {"zoom-in", [this] { detach(zoom_.zoomIn()); }, {}},
      {"zoom-out", [this] { detach(zoom_.zoomOut()); }, {}},
      {"zoom-reset", [this] { detach(zoom_.reset()); }, {}},
      {"find", [this] { openFind(); }, {}},
      {"find-next", [this] { find_.next(); }, [this] { return find_.isOpen(); }},
      {"find-previous", [this] { find_.previous(); }, [this] { return find_.isOpen(); }},
      {"print", [this] { print(); }, {}},
  };
  // Appends tab-1 through tab-8, each activating index number minus one, so tab-1 selects the
  // first tab.
  for (int number = 1; number <= kNumberedTabs; ++number)
    commands.push_back({"tab-" + std::to_string(number), [this, number] { tabs_.activateAt(number - 1); }, {}});
  return commands;
}

void ShellServices::goForward() {
  if (host_) detach(host_->goForwardActive());
}

void ShellServices::reload() {
  if (WebViewController* active = activeController()) detach(active->reload());
}

void ShellServices::reloadBypassingCache() {
  if (WebViewController* active = activeController()) detach(active->reloadBypassingCache());
}

bool ShellServices::canStopLoading() const { return tabs_.activeTab()->loading && !find_.isOpen(); }

void ShellServices::stopLoading() {
  if (WebViewController* active = activeController()) active->stopLoading();
}

void ShellServices::print() {
  if (WebViewController* active = activeController()) active->print();
}

void ShellServices::openFind() { find_.open(tabs_.activeTab()->id); }

void ShellServices::reloadTab(const std::string& tabId) {
  // When there is no host yet, or the tab id has no controller, nothing is reloaded.
  if (WebViewController* controller = host_ ? host_->controllerFor(tabId) : nullptr) detach(controller->reload());
}

void ShellServices::onNotificationClicked(const std::optional<std::string>& target,
                                          const std::string& activationToken) {
  openNotificationTarget(target);
  detach(nativeWindow_.show(activationToken));
}

void ShellServices::onConfigChanged() {
  // A change of base reloads every tab at the new base; before the host exists there is nothing to
  // reload.
  if (host_) detach(host_->reloadAllAtBase());
}

Task<void> ShellServices::initializeNotifications() {
  try {
    co_await notificationPresenter_->ensureInitialized();
  } catch (...) {
    // The presenter tries again when the first notification is shown.
  }
}

Task<void> ShellServices::showDownloadNotice(std::shared_ptr<NotificationsPlugin> plugin, std::string title,
                                             std::string body, std::vector<NotificationsPlugin::Button> buttons) {
  try {
    // A named task: g++ 12 may destroy temporaries of a co_await expression twice.
    Task<void> shown = plugin->showWithButtons(title, body, std::move(buttons));
    co_await shown;
  } catch (const std::exception& error) {
    debugPrint(std::string("[downloads] notification not shown: ") + error.what());
  }
}

Task<void> ShellServices::presentNotification(NotificationRequest request) {
  // Without a presenter, every request fails with runtime_error.
  if (!notificationPresenter_) throw std::runtime_error("notifications are not available on this desktop");
  co_await notificationPresenter_->present(std::move(request));
}

}  // namespace tolva

#include "shell/shell_services.h"

#include <stdexcept>

#include "bridge/js_bridge.h"
#include "mcp/mcp_indicator.h"
#include "notifications/notification_target.h"
#include "tabs/new_window_routing.h"

namespace tolva {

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
      dispatcher_(BridgeServices{.urlLauncher = platform_.urlLauncher,
                                 .installerFactory = {},
                                 .notifications = &notifications_,
                                 .badges = &badges_,
                                 .theme = &theme_,
                                 .nativeTheme = &nativeTheme_}) {
  if (platform_.notifications) {
    notificationPresenter_ = std::make_unique<LocalNotificationPresenter>(
        [this](const std::optional<std::string>& target, const std::string& activationToken) {
          onNotificationClicked(target, activationToken);
        },
        *platform_.notifications);
  }

  if (platform_.webViews) {
    WebViewHostDelegate delegate;
    delegate.removeBadge = [this](const std::string& tabId) { detach(badges_.remove(tabId)); };
    delegate.registerBridge = [this](WebViewController& controller, const std::string& tabId) {
      registerBridgeHandlers(controller, dispatcher_, tabId);
    };
    delegate.trustedBase = [this] { return config_.baseUrl(); };
    delegate.onCreateWindow = [this](WebViewController&, const CreateWindowRequest& request) {
      return openWindow(request);
    };
    host_ = std::make_unique<WebViewHost>(tabs_, *platform_.webViews, tabDiagnostics_, std::move(delegate));
  }

  deepLinks_ = std::make_unique<DeepLinkRouter>(
      platform_.appLinks, DeepLinkRouterSeams{.baseUrl = [this] { return config_.baseUrl(); },
                                              .activeController = [this] { return activeController(); },
                                              .showWindow = [this] { detach(nativeWindow_.show()); },
                                              .runAfterNextFrame = view_.runAfterNextFrame,
                                              .log = {}});

  // Set-up order: the config listener, then the MCP entry action; start()
  // does the rest once the page has its widgets.
  configListener_ = ScopedListener(config_, [this] { onConfigChanged(); });
  entryRegistration_ = entryActions.registerOpenMcpSurface([this] { openMcpSurface(); });
}

ShellServices::~ShellServices() = default;

void ShellServices::start() {
  if (notificationPresenter_) detach(initializeNotifications());
  detach(deepLinks_->start());
  detach(updates_.initialize());
}

WebViewController* ShellServices::activeController() const {
  return host_ ? host_->activeController() : nullptr;
}

void ShellServices::openMcpSurface() {
  std::string url = config_.baseUrl() + "/settings/integrations#desktop-mcp";
  if (WebViewController* active = activeController()) detach(active->loadUrl(url));
  else tabs_.addTabWithUrl(url);
  detach(nativeWindow_.show());
}

void ShellServices::snoozeMcpIndicator() { dispatcher_.mcpIndicator().snooze(); }

void ShellServices::goBack() {
  if (host_) detach(host_->goBackActive());
}

void ShellServices::startWindowDrag() { detach(nativeWindow_.startDrag()); }

void ShellServices::quit() { detach(nativeWindow_.quit()); }

Task<void> ShellServices::checkForUpdates() { return updates_.checkNow(); }

Task<bool> ShellServices::openWindow(const CreateWindowRequest& request) {
  // The seams are used before the routing's first suspension only, while
  // the shell certainly exists.
  return handleCreateWindow(request, {.isMounted = view_.isMounted,
                                      .showSignInPopup = view_.showSignInPopup,
                                      .addTabWithUrl = [this](const std::string& url) { tabs_.addTabWithUrl(url); }});
}

void ShellServices::openNotificationTarget(const std::optional<std::string>& target) {
  tolva::openNotificationTarget(activeController(), config_.baseUrl(), target);
}

void ShellServices::onNotificationClicked(const std::optional<std::string>& target,
                                          const std::string& activationToken) {
  openNotificationTarget(target);
  detach(nativeWindow_.show(activationToken));
}

void ShellServices::onConfigChanged() {
  if (host_) detach(host_->reloadAllAtBase());
}

Task<void> ShellServices::initializeNotifications() {
  try {
    co_await notificationPresenter_->ensureInitialized();
  } catch (...) {
    // The presenter tries again when the first notification is shown.
  }
}

Task<void> ShellServices::presentNotification(NotificationRequest request) {
  if (!notificationPresenter_) throw std::runtime_error("notifications are not available on this desktop");
  co_await notificationPresenter_->present(std::move(request));
}

}  // namespace tolva

#include "gtk/web_shell_page.h"

#include "bridge/js_bridge.h"
#include "deeplinks/gtk/run_after_next_frame.h"
#include "gtk/app_menu.h"
#include "gtk/server_base_dialog.h"
#include "gtk/sign_in_popup.h"
#include "gtk/web_view_plugin.h"
#include "mcp/mcp_indicator.h"
#include "notifications/notification_target.h"
#include "tabs/new_window_routing.h"
#include "theme/color_scheme.h"

namespace tolva {

WebShellPage::WebShellPage(Gtk::Window& window, ServerConfig& config, ThemeController& theme,
                           McpEntryActions& entryActions, BinaryMessenger& messenger, PluginRegistry& plugins)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      window_(window),
      config_(config),
      theme_(theme),
      entryActions_(entryActions),
      plugins_(plugins),
      nativeWindow_(messenger),
      tabs_([&config] { return config.homeUrl(); }),
      dockBadge_(messenger),
      nativeTheme_(messenger),
      notifications_([this](NotificationRequest request) { return presentNotification(std::move(request)); }),
      updates_(plugins.autoUpdater.get()),
      dispatcher_(BridgeServices{.urlLauncher = plugins.urlLauncher,
                                 .installerFactory = {},
                                 .notifications = &notifications_,
                                 .badges = &badges_,
                                 .theme = &theme_,
                                 .nativeTheme = &nativeTheme_}),
      pill_({.onTap = [this] { openMcpSurface(); }, .onSnooze = [this] { dispatcher_.mcpIndicator().snooze(); }}) {
  add_css_class("web-shell-page");

  // Set-up order: config listener, MCP entry action, then the services
  // that start without being waited for.
  configListener_ = ScopedListener(config_, [this] { onConfigChanged(); });
  entryActions_.openMcpSurface = [this] { openMcpSurface(); };
  entryActions_.owner = this;
  if (plugins_.notifications) {
    notificationPresenter_ = std::make_unique<LocalNotificationPresenter>(
        [this](const std::optional<std::string>& target) {
          openNotificationTarget(controller(), config_.baseUrl(), target);
        },
        *plugins_.notifications);
    detach(initializeNotifications());
  }

  strip_ = std::make_unique<TabStrip>(
      tabs_,
      TabStripActions{.onBack = [this] { if (host_) detach(host_->goBackActive()); },
                      .onStartDrag = [this] { detach(nativeWindow_.startDrag()); }},
      &pill_, makeAppMenuButton(buildAppMenu()));
  append(*strip_);

  webViewStack_.set_hexpand(true);
  webViewStack_.set_vexpand(true);
  webViewStack_.set_transition_type(Gtk::StackTransitionType::NONE);
  append(webViewStack_);

  themeListener_ = ScopedListener(theme_, [this] { onThemeChanged(); });
  onThemeChanged();
  indicatorListener_ = ScopedListener(dispatcher_.mcpIndicator(), [this] { onIndicatorChanged(); });
  onIndicatorChanged();

  if (plugins_.webViews) {
    webViewFactory_ = std::make_unique<StackWebViewFactory>(webViewStack_, *plugins_.webViews);
    WebViewHostDelegate delegate;
    delegate.removeBadge = [this](const std::string& tabId) { detach(badges_.remove(tabId)); };
    delegate.registerBridge = [this](WebViewController& controller, const std::string& tabId) {
      registerBridgeHandlers(controller, dispatcher_, tabId);
    };
    delegate.trustedBase = [this] { return config_.baseUrl(); };
    delegate.onCreateWindow = [this](WebViewController& controller, const CreateWindowRequest& request) {
      return onCreateWindow(controller, request);
    };
    host_ = std::make_unique<WebViewHost>(tabs_, *webViewFactory_, tabDiagnostics_, std::move(delegate));
  }

  if (auto application = window_.get_application()) {
    installAppMenuActions(*application, {.openServerBase = [this] { openSettings(); },
                                         .checkForUpdates = [this] { detach(updates_.checkNow()); },
                                         .quit = [this] { detach(nativeWindow_.quit()); }});
  }

  deepLinks_ = std::make_unique<DeepLinkRouter>(
      plugins_.appLinks,
      DeepLinkRouterSeams{.baseUrl = [this] { return config_.baseUrl(); },
                          .activeController = [this] { return controller(); },
                          .showWindow = [this] { detach(nativeWindow_.show()); },
                          .runAfterNextFrame = [this](std::function<void()> f) { runAfterNextFrame(*this, std::move(f)); },
                          .log = {}});
  detach(deepLinks_->start());
  detach(updates_.initialize());
}

WebShellPage::~WebShellPage() {
  *alive_ = false;
  configListener_.reset();
  // Another page may have taken over the holder meanwhile; leave that alone.
  if (entryActions_.owner == this) {
    entryActions_.openMcpSurface = nullptr;
    entryActions_.owner = nullptr;
  }
  deepLinks_.reset();
  host_.reset();
}

void WebShellPage::openMcpSurface() {
  std::string url = config_.baseUrl() + "/settings/integrations#desktop-mcp";
  if (WebViewController* active = controller()) detach(active->loadUrl(url));
  else tabs_.addTabWithUrl(url);
  detach(nativeWindow_.show());
}

void WebShellPage::openSettings() { detach(showServerBaseDialog(window_, config_)); }

Task<void> WebShellPage::initializeNotifications() {
  try {
    co_await notificationPresenter_->ensureInitialized();
  } catch (...) {
    // The presenter tries again when the first notification is shown.
  }
}

Task<void> WebShellPage::presentNotification(NotificationRequest request) {
  if (!notificationPresenter_) throw std::runtime_error("notifications are not available on this desktop");
  co_await notificationPresenter_->present(std::move(request));
}

void WebShellPage::onConfigChanged() {
  if (host_) detach(host_->reloadAllAtBase());
}

void WebShellPage::onThemeChanged() {
  AppTheme current = themeData(theme_.mode(), theme_);
  strip_->applyTheme(current);
  pill_.applyTheme(current);
}

void WebShellPage::onIndicatorChanged() {
  const McpIndicatorController& indicator = dispatcher_.mcpIndicator();
  McpPillView view = indicator.pill();
  PillView shown{.visible = view.visible, .label = view.label};
  if (view.visible && indicator.indicator()) {
    const McpIndicator& current = *indicator.indicator();
    shown.iconName = mcpPillIconName(mcpIndicatorKindName(current.kind));
    shown.snoozable = current.visibility == McpIndicatorVisibility::snoozable;
    shown.usesWarningColor = current.kind == McpIndicatorKind::repair;
  }
  pill_.show(shown);
}

Task<bool> WebShellPage::onCreateWindow(WebViewController&, const CreateWindowRequest& request) {
  return handleCreateWindow(
      request, {.isMounted = [this, alive = alive_] { return *alive && get_root() != nullptr; },
                .showSignInPopup = [this](const CreateWindowRequest& r) {
                  return showSignInPopup(window_, *plugins_.webViews, r, popupDiagnostics_);
                },
                .addTabWithUrl = [this](const std::string& url) { tabs_.addTabWithUrl(url); }});
}

}  // namespace tolva

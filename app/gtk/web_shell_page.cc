/*
 * Builds the application's single screen and wires it to ShellServices. The constructor hands the
 * services the platform plugins and a set of view seams (next-frame callbacks, a mount check, the
 * sign-in popup, delayed timers, the settings dialog). It then builds the widgets top to bottom:
 * tab strip with its trailing indicators, find bar, and the web view stack with its gestures.
 * Listeners on theme, MCP indicator, tabs and find state keep those widgets current. The
 * destructor ends the page's lifetime and drops its signal connections, so late timers and signals
 * never reach the freed page.
 */
#include "gtk/web_shell_page.h"

#include <glibmm/main.h>

#include "deeplinks/gtk/run_after_next_frame.h"
#include "gtk/about_dialog.h"
#include "gtk/app_menu.h"
#include "gtk/page_gestures.h"
#include "gtk/server_base_dialog.h"
#include "gtk/shortcuts_window.h"
#include "gtk/sign_in_popup.h"
#include "mcp/mcp_indicator.h"
#include "theme/color_scheme.h"
#include "webview/gtk/web_view_plugin.h"

namespace tolva {

namespace {

// With no web view plugin this yields null, and the services get no web view factory.
std::unique_ptr<StackWebViewFactory> makeWebViewFactory(Gtk::Stack& stack, PluginRegistry& plugins) {
  if (!plugins.webViews) return nullptr;
  return std::make_unique<StackWebViewFactory>(stack, *plugins.webViews);
}

}  // namespace

WebShellPage::WebShellPage(Gtk::Window& window, ServerConfig& config, ThemeController& theme,
                           McpEntryActions& entryActions, BinaryMessenger& messenger, PluginRegistry& plugins,
                           std::function<void()> startTray)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      window_(window),
      plugins_(plugins),
      webViewFactory_(makeWebViewFactory(webViewStack_, plugins)),
      services_(config, theme, entryActions, messenger,
                ShellPlatform{.appLinks = plugins.appLinks,
                              .autoUpdater = plugins.autoUpdater,
                              .notifications = plugins.notifications,
                              .urlLauncher = plugins.urlLauncher,
                              .webViews = webViewFactory_.get(),
                              .tray = plugins.tray},
                ShellViewSeams{
                    .runAfterNextFrame = [this](std::function<void()> f) { runAfterNextFrame(*this, std::move(f)); },
                    .isMounted = [this] { return get_root() != nullptr; },
                    .showSignInPopup =
                        [this](const CreateWindowRequest& request) {
                          return showSignInPopup(window_, *plugins_.webViews, request, services_.popupDiagnostics());
                        },
                    .runLater =
                        [this](std::chrono::milliseconds delay, std::function<void()> fire) {
                          // Each timer holds a guard from lifetime_. After the destructor calls
                          // lifetime_.end(), a timer that fires later sees the guard dead and
                          // skips `fire`.
                          Glib::signal_timeout().connect_once(
                              [fire = std::move(fire), alive = lifetime_.guard()] {
                                if (alive) fire();
                              },
                              static_cast<unsigned>(delay.count()));
                        },
                    .openServerBaseDialog = [this] { openSettings(); }}),
      pill_({.onTap = [this] { services_.openMcpSurface(); }, .onSnooze = [this] { services_.snoozeMcpIndicator(); }}) {
  // The home tab's load goes first; the widgets below show whatever the
  // shell holds by then.
  services_.start(std::move(startTray));
  add_css_class("web-shell-page");

  // The downloads indicator is appended before the pill, so it sits to the pill's left in the
  // strip's trailing area.
  downloadsIndicator_ = std::make_unique<DownloadsIndicator>(services_.downloads());
  trailing_.append(*downloadsIndicator_);
  trailing_.append(pill_);
  strip_ = std::make_unique<TabStrip>(services_.tabs(),
                                      TabStripActions{.onBack = [this] { services_.goBack(); },
                                                      .onStartDrag = [this] { services_.startWindowDrag(); },
                                                      .onReloadTab =
                                                          [this](const std::string& tabId) {
                                                            services_.reloadTab(tabId);
                                                          },
                                                      .onToggleMaximized = [this] { services_.toggleWindowMaximized(); },
                                                      .onShowWindowMenu = [this] { services_.showWindowMenu(); }},
                                      &trailing_, makeAppMenuButton(buildAppMenu()));
  append(*strip_);

  // Closing the find bar hands keyboard focus back to the visible tab's web view, if there is one.
  findBar_ = std::make_unique<FindBar>(services_.find(), [this] {
    if (auto* page = webViewStack_.get_visible_child()) page->grab_focus();
  });
  append(*findBar_);

  webViewStack_.set_hexpand(true);
  webViewStack_.set_vexpand(true);
  // With no transition, switching tabs shows the chosen view at once.
  webViewStack_.set_transition_type(Gtk::StackTransitionType::NONE);
  append(webViewStack_);
  attachPageGestures(webViewStack_, {.back = [this] { services_.goBack(); },
                                     .forward = [this] { services_.goForward(); },
                                     .zoomIn = [this] { detach(services_.zoom().zoomIn()); },
                                     .zoomOut = [this] { detach(services_.zoom().zoomOut()); }});

  // Each listener is followed by a direct call, so the strip and pill show the current theme and
  // indicator state without waiting for the first change.
  themeListener_ = ScopedListener(services_.theme(), [this] { onThemeChanged(); });
  onThemeChanged();
  indicatorListener_ = ScopedListener(services_.mcpIndicator(), [this] { onIndicatorChanged(); });
  onIndicatorChanged();

  // Without an application there are no menu actions and no shortcuts. shortcutActions_ stays
  // null, and the two refresh listeners that use it are never installed.
  if (auto application = window_.get_application()) {
    installAppMenuActions(*application, {.openServerBase = [this] { openSettings(); },
                                         .checkForUpdates =
                                             [this] {
                                               detach(checkForUpdatesFromMenu(
                                                   window_, [this] { return services_.checkForUpdates(); }));
                                             },
                                         .quit = [this] { services_.quit(); },
                                         .about = [this] { showAboutDialog(window_); }});
    std::vector<ShellCommand> commands = services_.commands();
    // The shortcuts window is a page-level command, appended to the services' own list so it gets
    // an action and an accelerator like the rest.
    commands.push_back({kShortcutsAction, [this] { showShortcuts(); }, {}});
    shortcutActions_ = std::make_unique<ShortcutActions>(application, std::move(commands));
    // Whether a command is enabled can depend on the tabs and on the find state, so a change in
    // either refreshes the actions.
    commandTabsListener_ = ScopedListener(services_.tabs(), [this] { shortcutActions_->refresh(); });
    commandFindListener_ = ScopedListener(services_.find(), [this] { shortcutActions_->refresh(); });
  }

  // Runs before the runner's own fallback (which only hides) and ends the
  // emission: the shell decides between hiding to the tray and minimising.
  closeRequest_ = window_.signal_close_request().connect(
      [this] {
        services_.closeWindow();
        // Returning true stops the emission, so the window itself is not closed here; the shell
        // acts instead.
        return true;
      },
      false);

  watchNetwork();
}

WebShellPage::~WebShellPage() {
  // The guards are ended first, so no pending timer runs during or after the members' destruction.
  lifetime_.end();
  networkChanged_.disconnect();
  closeRequest_.disconnect();
}

void WebShellPage::watchNetwork() {
  auto monitor = Gio::NetworkMonitor::get_default();
  // Without a default network monitor, failed pages are never retried on network changes.
  if (!monitor) return;
  // Any change with a network up may be the one a failed page waited for
  // (a new route, a name server); only tabs on the failure page reload.
  networkChanged_ = monitor->signal_network_changed().connect([this](bool available) {
    // A change that leaves the network down is ignored, since reloading then would just fail
    // again.
    if (available) services_.retryFailedPages();
  });
}

void WebShellPage::openSettings() { detach(showServerBaseDialog(window_, services_.config())); }

void WebShellPage::showShortcuts() {
  // The shortcuts window is built on first use and reused afterwards.
  if (!shortcutsWindow_) shortcutsWindow_ = makeShortcutsWindow(window_);
  shortcutsWindow_->present();
}

void WebShellPage::onThemeChanged() {
  AppTheme current = themeData(services_.theme().mode(), services_.theme());
  strip_->applyTheme(current);
  pill_.applyTheme(current);
}

void WebShellPage::onIndicatorChanged() {
  const McpIndicatorController& indicator = services_.mcpIndicator();
  McpPillView view = indicator.pill();
  PillView shown;
  shown.visible = view.visible;
  shown.label = view.label;
  // Icon, snooze and warning colour come from the current indicator only when the pill is visible.
  // Otherwise they keep PillView's defaults.
  if (view.visible && indicator.indicator()) {
    const McpIndicator& current = *indicator.indicator();
    shown.iconName = mcpPillIconName(mcpIndicatorKindName(current.kind));
    shown.snoozable = current.visibility == McpIndicatorVisibility::snoozable;
    // Only the repair kind is drawn in the warning colour.
    shown.usesWarningColor = current.kind == McpIndicatorKind::repair;
  }
  pill_.show(shown);
}

}  // namespace tolva

#include "gtk/web_shell_page.h"

#include "deeplinks/gtk/run_after_next_frame.h"
#include "gtk/app_menu.h"
#include "gtk/server_base_dialog.h"
#include "gtk/sign_in_popup.h"
#include "mcp/mcp_indicator.h"
#include "theme/color_scheme.h"
#include "webview/gtk/web_view_plugin.h"

namespace tolva {

namespace {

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
                              .webViews = webViewFactory_.get()},
                ShellViewSeams{
                    .runAfterNextFrame = [this](std::function<void()> f) { runAfterNextFrame(*this, std::move(f)); },
                    .isMounted = [this] { return get_root() != nullptr; },
                    .showSignInPopup =
                        [this](const CreateWindowRequest& request) {
                          return showSignInPopup(window_, *plugins_.webViews, request, services_.popupDiagnostics());
                        }}),
      pill_({.onTap = [this] { services_.openMcpSurface(); }, .onSnooze = [this] { services_.snoozeMcpIndicator(); }}) {
  // The home tab's load goes first; the widgets below show whatever the
  // shell holds by then.
  services_.start(std::move(startTray));
  add_css_class("web-shell-page");

  strip_ = std::make_unique<TabStrip>(services_.tabs(),
                                      TabStripActions{.onBack = [this] { services_.goBack(); },
                                                      .onStartDrag = [this] { services_.startWindowDrag(); }},
                                      &pill_, makeAppMenuButton(buildAppMenu()));
  append(*strip_);

  webViewStack_.set_hexpand(true);
  webViewStack_.set_vexpand(true);
  webViewStack_.set_transition_type(Gtk::StackTransitionType::NONE);
  append(webViewStack_);

  themeListener_ = ScopedListener(services_.theme(), [this] { onThemeChanged(); });
  onThemeChanged();
  indicatorListener_ = ScopedListener(services_.mcpIndicator(), [this] { onIndicatorChanged(); });
  onIndicatorChanged();

  if (auto application = window_.get_application()) {
    installAppMenuActions(*application, {.openServerBase = [this] { openSettings(); },
                                         .checkForUpdates = [this] { detach(services_.checkForUpdates()); },
                                         .quit = [this] { services_.quit(); }});
  }
}

WebShellPage::~WebShellPage() = default;

void WebShellPage::openSettings() { detach(showServerBaseDialog(window_, services_.config())); }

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
  if (view.visible && indicator.indicator()) {
    const McpIndicator& current = *indicator.indicator();
    shown.iconName = mcpPillIconName(mcpIndicatorKindName(current.kind));
    shown.snoozable = current.visibility == McpIndicatorVisibility::snoozable;
    shown.usesWarningColor = current.kind == McpIndicatorKind::repair;
  }
  pill_.show(shown);
}

}  // namespace tolva

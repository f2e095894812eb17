#include "gtk/web_shell_page.h"

#include "gtk/web_view_plugin.h"

namespace tolva {

WebShellPage::WebShellPage(ServerConfig& config, ThemeController& theme, McpEntryActions& entryActions,
                           BinaryMessenger& messenger, PluginRegistry& plugins)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      config_(config),
      theme_(theme),
      entryActions_(entryActions),
      plugins_(plugins),
      window_(messenger),
      tabs_([&config] { return config.homeUrl(); }),
      dockBadge_(messenger),
      nativeTheme_(messenger) {
  add_css_class("web-shell-page");
  append(top_);
  webViewStack_.set_hexpand(true);
  webViewStack_.set_vexpand(true);
  webViewStack_.set_transition_type(Gtk::StackTransitionType::NONE);
  append(webViewStack_);

  configListener_ = ScopedListener(config_, [this] { onConfigChanged(); });
  entryActions_.openMcpSurface = [this] { openMcpSurface(); };
  entryActions_.owner = this;

  if (plugins_.webViews) {
    webViewFactory_ = std::make_unique<StackWebViewFactory>(webViewStack_, *plugins_.webViews);
    WebViewHostDelegate delegate;
    delegate.removeBadge = [this](const std::string& tabId) { detach(badges_.remove(tabId)); };
    delegate.onCreateWindow = [this](WebViewController& controller, const CreateWindowRequest& request) {
      return onCreateWindow(controller, request);
    };
    host_ = std::make_unique<WebViewHost>(tabs_, *webViewFactory_, tabDiagnostics_, std::move(delegate));
  }
}

WebShellPage::~WebShellPage() {
  *alive_ = false;
  configListener_.reset();
  // Another page may have taken over the holder meanwhile; leave that alone.
  if (entryActions_.owner == this) {
    entryActions_.openMcpSurface = nullptr;
    entryActions_.owner = nullptr;
  }
  host_.reset();
}

void WebShellPage::openMcpSurface() {
  std::string url = config_.baseUrl() + "/settings/integrations#desktop-mcp";
  if (WebViewController* active = controller()) detach(active->loadUrl(url));
  else tabs_.addTabWithUrl(url);
  detach(window_.show());
}

void WebShellPage::onConfigChanged() {
  if (host_) detach(host_->reloadAllAtBase());
}

Task<bool> WebShellPage::onCreateWindow(WebViewController&, const CreateWindowRequest& request) {
  if (!*alive_ || !request.url || request.url->empty()) co_return false;
  tabs_.addTabWithUrl(*request.url);
  co_return true;
}

}  // namespace tolva

#pragma once
// The web view plug-in over WebKitGTK 6. Every view shares one persistent
// network session (cookies, storage and cache survive restarts).

#include <webkit/webkit.h>

#include <map>
#include <string>

#include "bridge/url_launcher.h"
#include "gobject_ptr.h"
#include "webview/gtk/web_view_plugin.h"

namespace tolva {

class WebKitWebViewPlugin : public WebViewPlugin {
 public:
  // Data and cache folders of the persistent session; the launcher opens
  // the links of other schemes that the pages' users click (may be null).
  WebKitWebViewPlugin(const std::string& dataDirectory, const std::string& cacheDirectory,
                      std::shared_ptr<UrlLauncher> urlLauncher = nullptr);
  ~WebKitWebViewPlugin() override;

  std::unique_ptr<PlatformWebView> createWebView(WebViewCreateParams params) override;

  // Window requests of pages that the current onCreateWindow call may adopt.
  GObjectPtr<WebKitWebView> takePendingWindow(int windowId);
  int offerPendingWindow(WebKitWebView* related);

  WebKitSettings* settings() const { return settings_.get(); }
  WebKitNetworkSession* session() const { return session_.get(); }
  const std::shared_ptr<UrlLauncher>& urlLauncher() const { return urlLauncher_; }

  // The tab views alive, so a download finds the view that started it.
  void registerView(WebKitWebView* view, PlatformWebView* owner);
  void unregisterView(WebKitWebView* view);

 private:
  GObjectPtr<WebKitNetworkSession> session_;
  GObjectPtr<WebKitSettings> settings_;
  std::shared_ptr<UrlLauncher> urlLauncher_;
  std::map<int, GObjectPtr<WebKitWebView>> pendingWindows_;
  WebKitWebView* processAnchor_ = nullptr;  // weak: a living tab view
  int nextWindowId_ = 1;
  void onDownloadStarted(WebKitDownload* download);
  std::map<WebKitWebView*, PlatformWebView*> views_;
  gulong downloadSignal_ = 0;
  int nextDownloadId_ = 1;
};

// Defaults for the environment of this user: $XDG_DATA_HOME/tolva, $XDG_CACHE_HOME/tolva.
std::string defaultWebDataDirectory();
std::string defaultWebCacheDirectory();

}  // namespace tolva

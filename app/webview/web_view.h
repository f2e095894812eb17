#pragma once
// The seam between the tab logic and a web engine. The Linux web view
// plug-in implements it over WebKitGTK; unit tests use a fake.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/task.h"
#include "core/value.h"

namespace tolva {

struct ConsoleMessage {
  std::string level;  // "TIP", "LOG", "WARNING", "ERROR" or "DEBUG"
  std::string text;
};

struct WebResourceRequest {
  std::optional<std::string> url;
  bool isForMainFrame = false;
};

struct WebResourceError {
  std::string type;
  std::string description;
};

struct WebResourceResponse {
  int statusCode = 0;
};

// A page's request to open a window. `windowId` identifies the window
// object the page holds, which a popup web view can adopt.
struct CreateWindowRequest {
  std::optional<std::string> url;
  int windowId = 0;
};

// The page bridge's entry on a web view: receives the handler name and the
// argument list of each page call as the page sent them, and completes with
// the value the page's promise resolves to.
using ScriptHandler = std::function<Task<Value>(std::string name, ValueList arguments)>;

// The current server base URL; only pages of its origin reach the bridge.
using TrustedBase = std::function<std::string()>;

class WebViewController {
 public:
  virtual ~WebViewController() = default;
  virtual Task<void> loadUrl(const std::string& url) = 0;
  virtual Task<void> goBack() = 0;
  virtual Task<bool> canGoBack() = 0;
  // The URL of the document currently shown, if any.
  virtual std::optional<std::string> currentUrl() const = 0;
  // Routes every page-bridge call of this view to `handler`, replacing the
  // previous one. The view keeps no list of names of its own.
  virtual void setScriptHandler(ScriptHandler handler) = 0;
};

struct WebViewEvents {
  using UrlEvent = std::function<void(WebViewController&, const std::optional<std::string>&)>;
  std::function<void(WebViewController&)> onCreated;
  UrlEvent onLoadStart;
  UrlEvent onLoadStop;
  std::function<void(WebViewController&, const std::optional<std::string>& url, bool isReload)> onHistoryUpdated;
  UrlEvent onTitleChanged;
  std::function<void(WebViewController&, const ConsoleMessage&)> onConsoleMessage;
  std::function<void(WebViewController&, const WebResourceRequest&, const WebResourceError&)> onReceivedError;
  std::function<void(WebViewController&, const WebResourceRequest&, const WebResourceResponse&)> onReceivedHttpError;
  // Completes with whether the request was handled.
  std::function<Task<bool>(WebViewController&, const CreateWindowRequest&)> onCreateWindow;
  std::function<void(WebViewController&)> onCloseWindow;
};

// The web view settings that shape behaviour; the plug-in maps them to the
// engine's own settings and keeps the engine's defaults for the rest.
struct WebViewSettings {
  bool javaScriptEnabled = true;
  bool javaScriptCanOpenWindowsAutomatically = true;
  bool cacheEnabled = true;
  bool domStorageEnabled = true;
  bool databaseEnabled = true;
  bool mediaPlaybackRequiresUserGesture = true;
  bool allowsBackForwardNavigationGestures = true;
  bool isElementFullscreenEnabled = true;
  bool isInspectable = false;
  double pageZoom = 1.0;
};

// The one settings record shared by the tab web views and the sign-in popup.
const WebViewSettings& persistentWebViewSettings();

struct WebViewCreateParams {
  std::string key;                        // e.g. "tab-webview-tab-0"
  std::optional<std::string> initialUrl;  // ignored when adopting a window
  std::optional<int> windowId;            // adopt the window a page opened
  // The current server base; the page bridge answers only its origin.
  TrustedBase trustedBase;
  WebViewEvents events;
};

// A live web view. Destroying it destroys the view and its page.
class HostedWebView {
 public:
  virtual ~HostedWebView() = default;
  // Only the shown view is drawn and receives input; hidden views keep
  // their page, history and script state.
  virtual void setShown(bool shown) = 0;
};

class WebViewFactory {
 public:
  virtual ~WebViewFactory() = default;
  virtual std::unique_ptr<HostedWebView> create(WebViewCreateParams params) = 0;
};

}  // namespace tolva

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

// Find in page reports at most this many matches; a page with more is
// reported as kFindMatchLimit + 1 ("more than").
inline constexpr int kFindMatchLimit = 1000;

// Hears the number of matches of the latest find: 0 when there is none.
using FindResultHandler = std::function<void(int matches)>;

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
  // Shows the client's own page (`html`, built by the core) in place of the
  // document at `url`, which the view keeps as its address and history
  // entry. Only that page can raise onOwnPageAction, and the page bridge
  // answers nothing while it is shown.
  virtual void showOwnPage(const std::string& html, const std::string& url) = 0;

  // The keyboard's page operations.
  virtual Task<void> reload() = 0;
  // Reloads without the cache: every resource comes from the server again.
  virtual Task<void> reloadBypassingCache() = 0;
  virtual void stopLoading() = 0;
  virtual Task<void> goForward() = 0;
  virtual Task<bool> canGoForward() = 0;
  // 1.0 is the page's own size.
  virtual void setZoomLevel(double level) = 0;
  // Opens the system's print dialog for the shown page.
  virtual void print() = 0;

  // Find in page: `find` highlights every match of `text` (case-insensitive,
  // wrapping at the ends), selects the first and reports the count to
  // `onResult`, replacing the handler of an earlier find. `findNext` and
  // `findPrevious` move the selection; `finishFind` removes the highlights.
  virtual void find(const std::string& text, FindResultHandler onResult) = 0;
  virtual void findNext() = 0;
  virtual void findPrevious() = 0;
  virtual void finishFind() = 0;
};

// The buttons of the client's own pages.
enum class OwnPageAction { retry, changeServerBase, reload };

// A download the engine runs for a page. Identifiers are unique for the
// plug-in's lifetime.
struct DownloadStart {
  int id = 0;
  std::string suggestedName;
  // The user asked where to save it ("Save Link As…").
  bool askWhere = false;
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
  // Whether a main-frame load is under way.
  std::function<void(WebViewController&, bool loading)> onLoadingChanged;
  // A document became the view's current one; `ownPage` when it is the
  // client's own page shown by showOwnPage.
  std::function<void(WebViewController&, bool ownPage)> onPageCommitted;
  // The web process behind the view crashed or was killed: the view shows
  // nothing until it loads again.
  std::function<void(WebViewController&)> onWebProcessTerminated;
  std::function<void(WebViewController&, OwnPageAction)> onOwnPageAction;
  // Downloads started by this view's pages. onDownloadDestination gives the
  // file path to write, or none to cancel; with `askWhere` the plug-in lets
  // the user choose, starting in that path's folder.
  std::function<std::optional<std::string>(const DownloadStart&)> onDownloadDestination;
  std::function<void(int id, double progress)> onDownloadProgress;
  // The final path, which a user's choice may have changed.
  std::function<void(int id, const std::string& path)> onDownloadFinished;
  std::function<void(int id, const std::string& reason)> onDownloadFailed;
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

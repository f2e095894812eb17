#pragma once
// WebViewHost keeps one live web view per tab for as long as the tab
// exists and shows only the active one, so switching, reordering or
// closing other tabs never reloads a page. It feeds what each web view
// reports (URL, title, back state) into the tab model, registers the page
// bridge on every web view and hands window-open requests to its owner.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/lifetime.h"
#include "core/observable.h"
#include "core/task.h"
#include "diagnostics/webview_diagnostics.h"
#include "downloads/downloads_controller.h"
#include "tabs/tab_recovery.h"
#include "tabs/tabs_controller.h"
#include "webview/web_view.h"

namespace tolva {

struct WebViewHostDelegate {
  // Called once per web view, as soon as it reports its creation.
  std::function<void(WebViewController&, const std::string& tabId)> registerBridge;
  // A closed tab's badge count goes with it.
  std::function<void(const std::string& tabId)> removeBadge;
  std::function<Task<bool>(WebViewController&, const CreateWindowRequest&)> onCreateWindow;
  // The current server base URL, whose origin alone may use the page bridge.
  std::function<std::string()> trustedBase;
  // The client's own pages for failed loads and stopped web processes.
  TabRecoverySeams recovery;
  // Where the tabs' downloads go; none: the engine's default handling.
  DownloadsController* downloads = nullptr;
  // The zoom level every tab's page is shown at; 1.0 when not given.
  std::function<double()> zoomLevel;
};

class WebViewHost {
 public:
  WebViewHost(TabsController& tabs, WebViewFactory& factory, const WebViewDiagnostics& diagnostics,
              WebViewHostDelegate delegate);
  ~WebViewHost();

  // The active tab's controller, or null before its web view reported creation.
  WebViewController* activeController() const;
  // The tab whose web view `controller` is, or empty.
  std::string tabIdOf(const WebViewController& controller) const;
  Task<void> goBackActive();
  Task<void> reloadAllAtBase();
  // The network came back: tabs showing the failure page try again.
  void retryFailedPages() { recovery_.retryAll(); }

  // A tab's controller, or null before its web view reported creation.
  WebViewController* controllerFor(const std::string& tabId) const;
  // Steps the active tab forward when it can, like goBackActive.
  Task<void> goForwardActive();
  // Applies the delegate's zoom level to every web view.
  void applyZoomLevel();

 private:
  struct TabView {
    std::unique_ptr<HostedWebView> view;
    WebViewController* controller = nullptr;
  };

  void onTabsChanged();
  void buildMissingViews();
  void showActive();
  std::unique_ptr<HostedWebView> buildTabWebView(const TabEntry& tab);
  Task<void> refreshCanGoBack(std::string tabId, WebViewController& controller);
  void addRecoveryEvents(WebViewEvents& events, const std::string& tabId);
  void addDownloadEvents(WebViewEvents& events);

  TabsController& tabs_;
  WebViewFactory& factory_;
  const WebViewDiagnostics& diagnostics_;
  WebViewHostDelegate delegate_;
  std::map<std::string, TabView> views_;
  std::vector<std::string> creationOrder_;  // controllers in insertion order
  TabRecovery recovery_;
  ScopedListener tabsListener_;
  // Ends with the host; async steps check a guard when they resume.
  Lifetime lifetime_;
};

// A chip shows at most 260 pixels of its title, so a kilobyte is far more
// than can be seen; keeping no more means a page that sets a title of
// megabytes does not make every redraw of the tab strip lay them out.
inline constexpr std::size_t kMaxTabTitleBytes = 1024;

// Feed a web view's reports into the model; empty or missing values change
// nothing. Titles are kept up to kMaxTabTitleBytes.
void applyUrlToTab(TabsController& tabs, const std::string& tabId, const std::optional<std::string>& url);
void applyTitleToTab(TabsController& tabs, const std::string& tabId, const std::optional<std::string>& title);

}  // namespace tolva

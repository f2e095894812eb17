/*
 * Keeps one hosted web view per tab in a map from tab identifier to the owned view and the
 * controller that view reports once it is created. A listener on the tab model handles each
 * change: it drops the views of removed tabs, builds views for new ones and shows only the active
 * one. Each view's event handlers capture its tab identifier and send URL, title, loading and back
 * state into the model, errors into diagnostics and recovery, and downloads to the downloads
 * controller. Asynchronous steps take a lifetime guard and, after each await, stop when the host
 * has ended or the tab's view is gone.
 */
#include "tabs/webview_host.h"

#include <algorithm>
#include <set>

#include "core/text.h"

namespace tolva {

void applyUrlToTab(TabsController& tabs, const std::string& tabId, const std::optional<std::string>& url) {
  if (url && !url->empty()) tabs.setUrl(tabId, *url);
}

void applyTitleToTab(TabsController& tabs, const std::string& tabId, const std::optional<std::string>& title) {
  if (title && !title->empty()) tabs.setTitle(tabId, std::string(truncateUtf8(*title, kMaxTabTitleBytes)));
}

WebViewHost::WebViewHost(TabsController& tabs, WebViewFactory& factory, const WebViewDiagnostics& diagnostics,
                         WebViewHostDelegate delegate)
    : tabs_(tabs),
      factory_(factory),
      diagnostics_(diagnostics),
      delegate_(std::move(delegate)),
      recovery_(tabs, delegate_.recovery) {
  // Views are built here for the tabs that already exist, since the listener reports only later
  // changes.
  tabsListener_ = ScopedListener(tabs_, [this] { onTabsChanged(); });
  buildMissingViews();
  showActive();
}

WebViewHost::~WebViewHost() {
  // The lifetime ends first, so coroutines still suspended see a dead guard when they resume and
  // touch nothing; then the listener is dropped so no tab change arrives during destruction.
  lifetime_.end();
  tabsListener_.reset();
}

WebViewController* WebViewHost::activeController() const {
  auto tabs = tabs_.tabs();
  int active = tabs_.activeIndex();
  // Returns null instead of indexing out of range when the list is empty or the index is stale.
  if (tabs.empty() || active < 0 || active >= static_cast<int>(tabs.size())) return nullptr;
  return controllerFor(tabs[active]->id);
}

WebViewController* WebViewHost::controllerFor(const std::string& tabId) const {
  auto it = views_.find(tabId);
  return it == views_.end() ? nullptr : it->second.controller;
}

Task<void> WebViewHost::goForwardActive() {
  WebViewController* controller = activeController();
  if (!controller) co_return;
  // Copied before suspending, because the active tab may change or close while the query is
  // pending.
  std::string tabId = tabs_.activeTab()->id;
  auto alive = lifetime_.guard();
  bool canGoForward = co_await controller->canGoForward();
  // If the tab was closed meanwhile, its map entry is gone, controllerFor returns null and the
  // step is abandoned.
  if (!alive || !canGoForward || controllerFor(tabId) != controller) co_return;
  co_await controller->goForward();
  if (!alive || !views_.count(tabId)) co_return;
  co_await refreshCanGoBack(tabId, *controller);
}

void WebViewHost::applyZoomLevel() {
  // Views without a controller yet are skipped; onCreated applies the level when they report
  // creation.
  double level = delegate_.zoomLevel ? delegate_.zoomLevel() : 1.0;
  for (auto& [id, tabView] : views_)
    if (tabView.controller) tabView.controller->setZoomLevel(level);
}

std::string WebViewHost::tabIdOf(const WebViewController& controller) const {
  for (const auto& [tabId, view] : views_)
    if (view.controller == &controller) return tabId;
  return {};
}

Task<void> WebViewHost::goBackActive() {
  WebViewController* controller = activeController();
  if (!controller) co_return;
  std::string tabId = tabs_.activeTab()->id;
  auto alive = lifetime_.guard();
  co_await controller->goBack();
  // Same check as goForwardActive: stop if the host ended or the tab was closed during the
  // navigation.
  if (!alive || !views_.count(tabId)) co_return;
  co_await refreshCanGoBack(tabId, *controller);
}

Task<void> WebViewHost::reloadAllAtBase() {
  std::string home = tabs_.resetAllToBase();
  std::vector<Task<void>> loads;
  // Only tabs whose controller has reported creation are loaded, in the order they reported it;
  // the others are skipped.
  for (const auto& id : creationOrder_) {
    auto it = views_.find(id);
    if (it != views_.end() && it->second.controller) loads.push_back(it->second.controller->loadUrl(home));
  }
  for (auto& load : loads) co_await load;
}

void WebViewHost::onTabsChanged() {
  std::set<std::string> current;
  for (const auto& tab : tabs_.tabs()) current.insert(tab->id);
  // A tab missing from the model was closed, so its badge and recovery state are dropped before
  // its view is erased. For example, closing C in A B C D drops C's entries, and then D is shown.
  for (const auto& id : creationOrder_) {
    if (current.count(id)) continue;
    if (delegate_.removeBadge) delegate_.removeBadge(id);
    recovery_.forget(id);
  }
  std::erase_if(creationOrder_, [&](const std::string& id) { return !current.count(id); });
  // Erasing a map entry destroys the owned hosted view; reorders and activation changes leave the
  // map as it is.
  std::erase_if(views_, [&](const auto& item) { return !current.count(item.first); });
  buildMissingViews();
  showActive();
}

void WebViewHost::buildMissingViews() {
  for (const auto& tab : tabs_.tabs()) {
    if (views_.count(tab->id)) continue;
    // Insert first: a factory may report creation synchronously.
    views_[tab->id].view = nullptr;
    // Only the view member is replaced, so a controller stored by a synchronous onCreated is kept.
    views_[tab->id].view = buildTabWebView(*tab);
  }
}

void WebViewHost::showActive() {
  // The model never closes its last tab, so there is always an active entry to read.
  auto active = tabs_.activeTab();
  // Hide first, so two views are never shown at once.
  for (auto& [id, tabView] : views_)
    if (id != active->id && tabView.view) tabView.view->setShown(false);
  auto it = views_.find(active->id);
  if (it != views_.end() && it->second.view) it->second.view->setShown(true);
  recovery_.onTabShown(active->id);
}

std::unique_ptr<HostedWebView> WebViewHost::buildTabWebView(const TabEntry& tab) {
  const std::string tabId = tab.id;
  WebViewEvents events;
  // Ignored when the tab has already been closed. The id is erased before it is appended, so it
  // appears only once in creationOrder_ even if creation is reported twice.
  events.onCreated = [this, tabId](WebViewController& controller) {
    auto it = views_.find(tabId);
    if (it == views_.end()) return;
    it->second.controller = &controller;
    std::erase(creationOrder_, tabId);
    creationOrder_.push_back(tabId);
    if (delegate_.registerBridge) delegate_.registerBridge(controller, tabId);
    if (delegate_.zoomLevel) controller.setZoomLevel(delegate_.zoomLevel());
  };
  events.onLoadStart = [this, tabId](WebViewController& controller, const std::optional<std::string>& url) {
    diagnostics_.onLoadStart(controller, url);
  };
  // The URL goes to the model at once; the back flag follows in a detached task that may finish
  // later.
  events.onLoadStop = [this, tabId](WebViewController& controller, const std::optional<std::string>& url) {
    diagnostics_.onLoadStop(controller, url);
    applyUrlToTab(tabs_, tabId, url);
    detach(refreshCanGoBack(tabId, controller));
  };
  events.onHistoryUpdated = [this, tabId](WebViewController& controller, const std::optional<std::string>& url, bool) {
    applyUrlToTab(tabs_, tabId, url);
    detach(refreshCanGoBack(tabId, controller));
  };
  events.onTitleChanged = [this, tabId](WebViewController&, const std::optional<std::string>& title) {
    applyTitleToTab(tabs_, tabId, title);
  };
  events.onConsoleMessage = [this](WebViewController& controller, const ConsoleMessage& message) {
    diagnostics_.onConsoleMessage(controller, message);
  };
  events.onReceivedError = [this, tabId](WebViewController& controller, const WebResourceRequest& request,
                                         const WebResourceError& error) {
    diagnostics_.onReceivedError(controller, request, error);
    // Only main-frame failures that carry a URL reach recovery; subresource errors go to
    // diagnostics alone.
    if (request.isForMainFrame && request.url) recovery_.onLoadFailed(tabId, controller, *request.url, error.type);
  };
  events.onReceivedHttpError = [this](WebViewController& controller, const WebResourceRequest& request,
                                      const WebResourceResponse& response) {
    diagnostics_.onReceivedHttpError(controller, request, response);
  };
  events.onCreateWindow = [this](WebViewController& controller, const CreateWindowRequest& request) -> Task<bool> {
    // Without an owner handler, every window-open request is refused.
    if (!delegate_.onCreateWindow) return readyTask(false);
    return delegate_.onCreateWindow(controller, request);
  };
  addRecoveryEvents(events, tabId);
  addDownloadEvents(events);
  return factory_.create({"tab-webview-" + tabId, tab.url, std::nullopt, delegate_.trustedBase, std::move(events)});
}

void WebViewHost::addRecoveryEvents(WebViewEvents& events, const std::string& tabId) {
  events.onLoadingChanged = [this, tabId](WebViewController&, bool loading) { tabs_.setLoading(tabId, loading); };
  events.onPageCommitted = [this, tabId](WebViewController&, bool ownPage) {
    recovery_.onPageCommitted(tabId, ownPage);
  };
  events.onWebProcessTerminated = [this, tabId](WebViewController& controller) {
    // Recovery learns whether the stopped tab is the one on screen at that moment.
    recovery_.onWebProcessTerminated(tabId, controller, tabs_.activeTab()->id == tabId);
  };
  events.onOwnPageAction = [this, tabId](WebViewController& controller, OwnPageAction action) {
    recovery_.onOwnPageAction(tabId, controller, action);
  };
}

void WebViewHost::addDownloadEvents(WebViewEvents& events) {
  DownloadsController* downloads = delegate_.downloads;
  if (!downloads) return;
  // One guard is shared by all download callbacks: once the downloads controller has ended,
  // reports are dropped and no destination is given.
  auto alive = downloads->guard();
  events.onDownloadDestination = [downloads, alive](const DownloadStart& start) -> std::optional<std::string> {
    if (!alive) return std::nullopt;
    return downloads->destinationFor(start);
  };
  events.onDownloadProgress = [downloads, alive](int id, double progress) {
    if (alive) downloads->onProgress(id, progress);
  };
  events.onDownloadFinished = [downloads, alive](int id, const std::string& path) {
    if (alive) downloads->onFinished(id, path);
  };
  events.onDownloadFailed = [downloads, alive](int id, const std::string& reason) {
    if (alive) downloads->onFailed(id, reason);
  };
}

Task<void> WebViewHost::refreshCanGoBack(std::string tabId, WebViewController& controller) {
  auto alive = lifetime_.guard();
  try {
    bool canGoBack = co_await controller.canGoBack();
    // The model ignores ids of closed tabs, so this check covers only the host having ended.
    if (alive) tabs_.setCanGoBack(tabId, canGoBack);
  } catch (...) {
    // The flag keeps its value; nothing is reported.
  }
}

}  // namespace tolva

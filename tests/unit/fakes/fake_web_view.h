/*
 * FakeController records each navigation, keyboard operation and handler instead of running an
 * engine, and answers queries from fields that tests set. FakeWebViewFactory keeps every view it
 * creates as a shared FakeWebView and returns a Hosted wrapper; destroying the wrapper marks the
 * view dead, so tests can look up live views by key and still inspect destroyed ones. By default
 * creation reports onCreated at once; clearing reportCreationAtOnce lets a test call create()
 * later.
 */
#pragma once
// A recording fake of the web view seam: no engine, events raised by hand.

#include <memory>
#include <string>
#include <vector>

#include "webview/web_view.h"

namespace tolva::testing_support {

class FakeController : public WebViewController {
 public:
  std::vector<std::string> loads;
  int backSteps = 0;
  bool canGoBackAnswer = false;
  // When set, canGoBack throws inside its coroutine instead of answering.
  bool failCanGoBack = false;
  std::optional<std::string> url;
  ScriptHandler scriptHandler;

  Task<void> loadUrl(const std::string& target) override {
    loads.push_back(target);
    co_return;
  }
  Task<void> goBack() override {
    ++backSteps;
    co_return;
  }
  Task<bool> canGoBack() override {
    if (failCanGoBack) throw std::runtime_error("engine gone");
    co_return canGoBackAnswer;
  }
  std::optional<std::string> currentUrl() const override { return url; }
  void setScriptHandler(ScriptHandler handler) override { scriptHandler = std::move(handler); }

  struct OwnPage {
    std::string html;
    std::string url;
  };
  std::vector<OwnPage> ownPages;
  void showOwnPage(const std::string& html, const std::string& pageUrl) override {
    ownPages.push_back({html, pageUrl});
  }
  // The keyboard's operations, recorded by name in order ("reload",
  // "find next", ...); `find` records "find <text>".
  std::vector<std::string> calls;
  bool canGoForwardAnswer = false;
  std::optional<double> zoomLevel;
  // The handler of the latest find, to answer with a count by hand.
  FindResultHandler findResult;

  Task<void> reload() override {
    calls.push_back("reload");
    co_return;
  }
  Task<void> reloadBypassingCache() override {
    calls.push_back("reload bypassing cache");
    co_return;
  }
  void stopLoading() override { calls.push_back("stop"); }
  Task<void> goForward() override {
    calls.push_back("forward");
    co_return;
  }
  Task<bool> canGoForward() override { co_return canGoForwardAnswer; }
  void setZoomLevel(double level) override { zoomLevel = level; }
  void print() override { calls.push_back("print"); }
  void find(const std::string& text, FindResultHandler onResult) override {
    calls.push_back("find " + text);
    findResult = std::move(onResult);
  }
  void findNext() override { calls.push_back("find next"); }
  void findPrevious() override { calls.push_back("find previous"); }
  void finishFind() override {
    calls.push_back("finish find");
    // The handler is cleared, so a count answered by hand after finishing has nothing to call.
    findResult = nullptr;
  }
};

struct FakeWebView {
  WebViewCreateParams params;
  FakeController controller;
  bool shown = false;
  bool alive = true;
  // Calls the onCreated handler from the stored params with this view's controller.
  void create() { params.events.onCreated(controller); }
};

class FakeWebViewFactory : public WebViewFactory {
 public:
  // Every view ever made, in creation order; destroyed ones stay with alive = false.
  std::vector<std::shared_ptr<FakeWebView>> views;
  bool reportCreationAtOnce = true;

  // The view is already in views before onCreated runs, so byKey finds it from inside the handler.
  std::unique_ptr<HostedWebView> create(WebViewCreateParams params) override {
    auto view = std::make_shared<FakeWebView>();
    view->params = std::move(params);
    views.push_back(view);
    if (reportCreationAtOnce) view->create();
    return std::make_unique<Hosted>(view);
  }

  std::shared_ptr<FakeWebView> byKey(const std::string& key) const {
    // Returns the earliest live view with that key, or null; destroyed views stay in views but are
    // skipped.
    for (const auto& view : views)
      if (view->params.key == key && view->alive) return view;
    return nullptr;
  }

 private:
  struct Hosted : HostedWebView {
    explicit Hosted(std::shared_ptr<FakeWebView> v) : view(std::move(v)) {}
    // The shared view outlives this wrapper, so a test can still read what a destroyed view
    // recorded.
    ~Hosted() override { view->alive = false; }
    void setShown(bool shown) override { view->shown = shown; }
    std::shared_ptr<FakeWebView> view;
  };
};

}  // namespace tolva::testing_support

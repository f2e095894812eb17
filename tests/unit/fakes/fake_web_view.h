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
};

struct FakeWebView {
  WebViewCreateParams params;
  FakeController controller;
  bool shown = false;
  bool alive = true;
  void create() { params.events.onCreated(controller); }
};

class FakeWebViewFactory : public WebViewFactory {
 public:
  // Every view ever made, in creation order; destroyed ones stay with alive = false.
  std::vector<std::shared_ptr<FakeWebView>> views;
  bool reportCreationAtOnce = true;

  std::unique_ptr<HostedWebView> create(WebViewCreateParams params) override {
    auto view = std::make_shared<FakeWebView>();
    view->params = std::move(params);
    views.push_back(view);
    if (reportCreationAtOnce) view->create();
    return std::make_unique<Hosted>(view);
  }

  std::shared_ptr<FakeWebView> byKey(const std::string& key) const {
    for (const auto& view : views)
      if (view->params.key == key && view->alive) return view;
    return nullptr;
  }

 private:
  struct Hosted : HostedWebView {
    explicit Hosted(std::shared_ptr<FakeWebView> v) : view(std::move(v)) {}
    ~Hosted() override { view->alive = false; }
    void setShown(bool shown) override { view->shown = shown; }
    std::shared_ptr<FakeWebView> view;
  };
};

}  // namespace tolva::testing_support

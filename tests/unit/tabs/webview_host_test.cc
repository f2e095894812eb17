/*
 * Tests how WebViewHost keeps one web view for each tab of a TabsController. Views come from a
 * FakeWebViewFactory, the delegate records bridge registrations and badge removals, and the
 * diagnostics callback records its log lines. Tests add, switch, reorder and close tabs in the
 * model and check which fake views exist, are shown or are alive. They also fire view events by
 * hand to check what reaches the tab model. Any factory setting must come before start(), since
 * building the host creates the first tab's view.
 */
#include "tabs/webview_host.h"

#include <gtest/gtest.h>

#include "fakes/fake_web_view.h"

namespace tolva {
namespace {

using testing_support::FakeWebViewFactory;

struct HostFixture : testing::Test {
  std::string home = "https://base/specs";
  TabsController tabs{[this] { return home; }};
  FakeWebViewFactory factory;
  std::vector<std::string> lines;
  WebViewDiagnostics diagnostics{"wv", [this](const std::string& line) { lines.push_back(line); }};
  std::vector<std::string> registrations;
  std::vector<std::string> removedBadges;
  std::unique_ptr<WebViewHost> host;

  void start() {
    WebViewHostDelegate delegate;
    delegate.registerBridge = [this](WebViewController&, const std::string& tabId) { registrations.push_back(tabId); };
    delegate.removeBadge = [this](const std::string& tabId) { removedBadges.push_back(tabId); };
    host = std::make_unique<WebViewHost>(tabs, factory, diagnostics, std::move(delegate));
  }
  // A closed tab's view stays in factory.views, so live views are counted by their alive flag.
  int liveViews() const {
    int count = 0;
    for (const auto& view : factory.views) count += view->alive;
    return count;
  }
};

// Each view's key is "tab-webview-" plus its tab id, and registerBridge is called once per view,
// in the order the views were created.
TEST_F(HostFixture, OneViewPerTabWithItsKeyAndInitialUrl) {
  start();
  tabs.addTabWithUrl("https://base/x");
  ASSERT_EQ(factory.views.size(), 2u);
  EXPECT_EQ(factory.views[0]->params.key, "tab-webview-tab-0");
  EXPECT_EQ(factory.views[0]->params.initialUrl, "https://base/specs");
  EXPECT_EQ(factory.views[1]->params.initialUrl, "https://base/x");
  EXPECT_EQ(registrations, (std::vector<std::string>{"tab-0", "tab-1"}));
}

// Switching, reordering and closing tabs must not make or reload views: only the closed tab's view
// dies, and its badge is removed.
TEST_F(HostFixture, SwitchReorderAndCloseKeepEveryOtherViewAlive) {
  start();
  tabs.addTab();
  tabs.addTab();
  auto first = factory.views[0];
  tabs.activate("tab-0");
  EXPECT_TRUE(first->shown);
  EXPECT_FALSE(factory.views[2]->shown);
  // Moves tab-0 to the end, giving tab-1 tab-2 tab-0.
  tabs.reorder(0, 3);
  tabs.closeTab("tab-1");
  EXPECT_EQ(factory.views.size(), 3u) << "no view is made again";
  EXPECT_TRUE(first->alive);
  EXPECT_TRUE(first->controller.loads.empty()) << "no reload";
  EXPECT_FALSE(factory.views[1]->alive);
  EXPECT_EQ(removedBadges, (std::vector<std::string>{"tab-1"}));
  EXPECT_EQ(registrations.size(), 3u) << "one registration per web view";
}

// With creation reported later, activeController is null and goBackActive must finish without
// doing anything. After create(), activeController points at the fake's controller.
TEST_F(HostFixture, ActiveControllerIsNullUntilCreationIsReported) {
  factory.reportCreationAtOnce = false;
  start();
  EXPECT_EQ(host->activeController(), nullptr);
  host->goBackActive().result();  // does nothing, no crash
  factory.views[0]->create();
  EXPECT_EQ(host->activeController(), &factory.views[0]->controller);
}

TEST_F(HostFixture, ReportsFeedTheModelAndIgnoreEmptyValues) {
  start();
  auto& view = *factory.views[0];
  auto& events = view.params.events;
  events.onTitleChanged(view.controller, std::string("Hello"));
  // Empty and missing titles are ignored, so "Hello" stays.
  events.onTitleChanged(view.controller, std::string(""));
  events.onTitleChanged(view.controller, std::nullopt);
  EXPECT_EQ(tabs.tabs()[0]->title, "Hello");
  // Doubling a two-byte sequence until it reaches 4 MiB gives a title far longer than
  // kMaxTabTitleBytes, made only of whole two-byte characters.
  std::string longTitle = "\xC3\xA9";
  while (longTitle.size() < (4 << 20)) longTitle += longTitle;
  events.onTitleChanged(view.controller, longTitle);
  // The title is expected to be cut to exactly kMaxTabTitleBytes bytes.
  EXPECT_EQ(tabs.tabs()[0]->title, longTitle.substr(0, kMaxTabTitleBytes));
  // With one leading byte, the cut would fall inside a character, so one more byte is dropped: 1 +
  // (kMaxTabTitleBytes - 2) bytes are kept.
  events.onTitleChanged(view.controller, "a" + longTitle);  // the cut backs up to a whole character
  EXPECT_EQ(tabs.tabs()[0]->title, "a" + longTitle.substr(0, kMaxTabTitleBytes - 2));
  events.onTitleChanged(view.controller, std::string("Hello"));

  // The fake answers the back query with this value; the history update reads it into canGoBack.
  view.controller.canGoBackAnswer = true;
  events.onHistoryUpdated(view.controller, std::string("https://base/a"), false);
  EXPECT_EQ(tabs.tabs()[0]->url, "https://base/a");
  EXPECT_TRUE(tabs.tabs()[0]->canGoBack);
  // An empty URL from loadStop and a missing one from the history report leave the stored URL
  // unchanged, but diagnostics still write a line with the empty value.
  events.onLoadStop(view.controller, std::string(""));
  events.onHistoryUpdated(view.controller, std::nullopt, false);
  EXPECT_EQ(tabs.tabs()[0]->url, "https://base/a");
  EXPECT_EQ(lines.back(), "[wv] loadStop: ") << "diagnostics still log the empty report";
}

// When the back query fails, the report is still handled and canGoBack stays false.
TEST_F(HostFixture, FailingBackQueryIsSwallowed) {
  start();
  auto& view = *factory.views[0];
  view.controller.failCanGoBack = true;
  EXPECT_NO_FATAL_FAILURE(view.params.events.onLoadStop(view.controller, std::string("https://base/b")));
  EXPECT_FALSE(tabs.tabs()[0]->canGoBack);
}

// goBackActive steps back once and then asks again, so the flag follows the new answer, false.
TEST_F(HostFixture, GoBackActiveStepsBackAndRefreshesTheFlag) {
  start();
  auto& view = *factory.views[0];
  view.controller.canGoBackAnswer = true;
  view.params.events.onLoadStop(view.controller, std::string("https://base/c"));
  view.controller.canGoBackAnswer = false;
  host->goBackActive().result();
  EXPECT_EQ(view.controller.backSteps, 1);
  EXPECT_FALSE(tabs.tabs()[0]->canGoBack);
}

// reloadAllAtBase reads the home when it is called and loads it in every view. It also updates the
// model's URLs and keeps the titles.
TEST_F(HostFixture, ReloadAllAtBaseLoadsTheHomeInEveryCreatedView) {
  start();
  tabs.addTab();
  tabs.setTitle("tab-0", "Kept");
  home = "https://new/specs";
  host->reloadAllAtBase().result();
  for (const auto& view : factory.views) EXPECT_EQ(view->controller.loads, std::vector<std::string>{home});
  EXPECT_EQ(tabs.tabs()[0]->url, home);
  EXPECT_EQ(tabs.tabs()[0]->title, "Kept");
}

// The view's window request is passed to the delegate and its answer comes back; here the delegate
// answers according to whether the request carries a URL.
TEST_F(HostFixture, WindowRequestsGoToTheDelegate) {
  int calls = 0;
  WebViewHostDelegate delegate;
  delegate.onCreateWindow = [&](WebViewController&, const CreateWindowRequest& request) -> Task<bool> {
    ++calls;
    co_return request.url.has_value();
  };
  // Built here instead of by start(), so that this test's delegate and its onCreateWindow are
  // used.
  host = std::make_unique<WebViewHost>(tabs, factory, diagnostics, std::move(delegate));
  auto& view = *factory.views[0];
  EXPECT_TRUE(view.params.events.onCreateWindow(view.controller, {std::string("https://x"), 1}).result());
  EXPECT_FALSE(view.params.events.onCreateWindow(view.controller, {std::nullopt, 2}).result());
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace tolva

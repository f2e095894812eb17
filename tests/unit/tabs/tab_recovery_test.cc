/*
 * Exercises how WebViewHost recovers tabs whose pages fail or whose web process stops. The fixture
 * builds the host over a TabsController and fake web views, then fires each view's events by hand:
 * errors, commits, process termination and actions on the host's own pages. Tests then check which
 * own pages the fake controller was given, which loads it made and what the tab model shows.
 * Retries requested through the delegate's runLater are only recorded, so each test decides when
 * time passes. Chip titles are checked too, because the failed and stopped states replace the page
 * title.
 */
#include "tabs/tab_recovery.h"

#include <gtest/gtest.h>

#include "fakes/fake_web_view.h"
#include "tabs/chip_title.h"
#include "tabs/webview_host.h"

namespace tolva {
namespace {

using testing_support::FakeWebView;
using testing_support::FakeWebViewFactory;

// A host over fake web views, with the recovery's timers run by hand.
struct RecoveryFixture : testing::Test {
  // The home URL is fixed here, so tab-0, any tab added without a URL and every retry in these
  // tests point at it.
  TabsController tabs{[] { return std::string("https://base/specs"); }};
  FakeWebViewFactory factory;
  WebViewDiagnostics diagnostics{"wv", [](const std::string&) {}};
  // Each runLater call lands here as a delay and a callback; nothing fires until runTimers.
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> timers;
  int serverBaseDialogs = 0;
  std::unique_ptr<WebViewHost> host;

  void SetUp() override {
    WebViewHostDelegate delegate;
    delegate.recovery = {
        .colors = [] { return OwnPageColors{}; },
        .runLater = [this](std::chrono::milliseconds delay, std::function<void()> fire) {
          // Recording instead of running lets tests check the delay (2 seconds for the first
          // retry) and whether any timer was asked for at all.
          timers.emplace_back(delay, std::move(fire));
        },
        .openServerBaseDialog = [this] { ++serverBaseDialogs; }};
    // Building the host makes a view for the existing tab-0 at once, which is why view(0) is
    // usable in every test without adding a tab.
    host = std::make_unique<WebViewHost>(tabs, factory, diagnostics, std::move(delegate));
  }

  FakeWebView& view(int index) { return *factory.views[index]; }
  // Sends the view an error report for the given URL; only the error type changes between tests,
  // the flag and message text stay the same.
  void fail(int index, const std::string& url, const std::string& type) {
    view(index).params.events.onReceivedError(view(index).controller, {url, true}, {type, "message"});
  }
  // ownPage tells the host whether the committed page is one it injected itself (the failure or
  // stopped page) or a page of the web.
  void commit(int index, bool ownPage) { view(index).params.events.onPageCommitted(view(index).controller, ownPage); }
  void runTimers() {
    // The loop runs over a snapshot, so a timer that a firing callback schedules waits for the
    // next runTimers call; one call runs one round of retries.
    auto due = std::move(timers);
    for (auto& [delay, fire] : due) fire();
  }
  TabEntry& tab(int index) { return *tabs.tabs()[index]; }
};

TEST_F(RecoveryFixture, AFailedLoadShowsTheFailurePageUntilAPageOfTheWebCommits) {
  fail(0, "https://base/specs", "G_IO_ERROR_CONNECTION_REFUSED");
  ASSERT_EQ(view(0).controller.ownPages.size(), 1u);
  EXPECT_EQ(view(0).controller.ownPages[0].url, "https://base/specs");
  EXPECT_NE(view(0).controller.ownPages[0].html.find("Retry"), std::string::npos);
  EXPECT_EQ(tab(0).shownPage, TabPage::failed);
  EXPECT_EQ(chipTitle(tab(0)), "Page not available");

  // Committing the injected failure page must not clear the failed state; only the later commit of
  // a web page does.
  commit(0, true);  // the failure page itself
  EXPECT_EQ(tab(0).shownPage, TabPage::failed);
  commit(0, false);
  EXPECT_EQ(tab(0).shownPage, TabPage::web);
}

TEST_F(RecoveryFixture, CancelledLoadsAndDownloadsKeepThePage) {
  fail(0, "https://base/specs", "WEBKIT_NETWORK_ERROR_CANCELLED");
  // Neither a cancelled load nor a load interrupted by a policy change, as for a download, counts
  // as a failure: no page is injected and no retry is scheduled.
  fail(0, "https://base/file.pdf", "WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE");
  EXPECT_TRUE(view(0).controller.ownPages.empty());
  EXPECT_EQ(tab(0).shownPage, TabPage::web);
  EXPECT_TRUE(timers.empty());
}

// The schedule keeps at most one timer pending. After kMaxAutomaticRetries failed attempts no
// timer follows, and retryFailedPages starts it again from the first delay.
TEST_F(RecoveryFixture, TheTabRetriesOnABoundedScheduleAndWhenTheNetworkComesBack) {
  fail(0, "https://base/specs", "G_IO_ERROR_CONNECTION_REFUSED");
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].first, std::chrono::seconds(2));
  int loads = 0;
  for (int attempt = 0; attempt < kMaxAutomaticRetries; ++attempt) {
    ASSERT_EQ(timers.size(), 1u) << attempt;
    runTimers();
    EXPECT_EQ(view(0).controller.loads.size(), static_cast<std::size_t>(++loads));
    fail(0, "https://base/specs", "G_IO_ERROR_CONNECTION_REFUSED");
  }
  EXPECT_TRUE(timers.empty()) << "the schedule ends";
  EXPECT_EQ(view(0).controller.loads.back(), "https://base/specs");

  // Stands for the network coming back: it reloads the failed tab at once, outside the timed
  // schedule.
  host->retryFailedPages();
  EXPECT_EQ(view(0).controller.loads.size(), static_cast<std::size_t>(loads + 1));
  fail(0, "https://base/specs", "G_IO_ERROR_CONNECTION_REFUSED");
  ASSERT_EQ(timers.size(), 1u) << "the network's return starts the schedule again";
  EXPECT_EQ(timers[0].first, std::chrono::seconds(2));
}

// A timer left from the failure must check that the tab is still failed when it fires; otherwise
// it would reload a page that has already recovered.
TEST_F(RecoveryFixture, ATimerOfAnEarlierFailureDoesNothingOnceThePageIsBack) {
  fail(0, "https://base/specs", "G_IO_ERROR_CONNECTION_REFUSED");
  commit(0, false);
  runTimers();
  EXPECT_TRUE(view(0).controller.loads.empty());
}

// Certificate failures get no timer and retryFailedPages skips them; only the retry action on the
// failure page loads again.
TEST_F(RecoveryFixture, ACertificateErrorWaitsForTheUser) {
  fail(0, "https://base/specs", "G_TLS_ERROR_BAD_CERTIFICATE");
  EXPECT_TRUE(timers.empty());
  host->retryFailedPages();
  EXPECT_TRUE(view(0).controller.loads.empty());
  view(0).params.events.onOwnPageAction(view(0).controller, OwnPageAction::retry);
  EXPECT_EQ(view(0).controller.loads, (std::vector<std::string>{"https://base/specs"}));
}

TEST_F(RecoveryFixture, ChangeServerBaseOpensTheDialog) {
  fail(0, "https://base/specs", "G_RESOLVER_ERROR_NOT_FOUND");
  // This action only opens the server base dialog through the delegate; it loads nothing.
  view(0).params.events.onOwnPageAction(view(0).controller, OwnPageAction::changeServerBase);
  EXPECT_EQ(serverBaseDialogs, 1);
  EXPECT_TRUE(view(0).controller.loads.empty());
}

// Both tabs' processes stop and neither reloads by itself. The tab on screen waits for the Reload
// action, and the hidden tab reloads once, when it is first activated.
TEST_F(RecoveryFixture, AStoppedWebProcessReloadsTheShownTabOnReloadAndHiddenTabsWhenShown) {
  tabs.addTabWithUrl("https://base/other");  // tab-1, active
  // Sets the URL that the fake controller reports, which is the address a reload goes back to.
  view(0).controller.url = "https://base/specs";
  view(1).controller.url = "https://base/other";
  for (int index : {0, 1}) view(index).params.events.onWebProcessTerminated(view(index).controller);
  for (int index : {0, 1}) {
    ASSERT_EQ(view(index).controller.ownPages.size(), 1u);
    EXPECT_NE(view(index).controller.ownPages[0].html.find("This page stopped"), std::string::npos);
    EXPECT_EQ(tab(index).shownPage, TabPage::stopped);
    EXPECT_EQ(chipTitle(tab(index)), "This page stopped");
  }
  EXPECT_TRUE(view(1).controller.loads.empty()) << "the tab on screen waits for Reload";
  EXPECT_TRUE(view(0).controller.loads.empty());

  view(1).params.events.onOwnPageAction(view(1).controller, OwnPageAction::reload);
  EXPECT_EQ(view(1).controller.loads, (std::vector<std::string>{"https://base/other"}));

  tabs.activate("tab-0");
  EXPECT_EQ(view(0).controller.loads, (std::vector<std::string>{"https://base/specs"}));
  tabs.activate("tab-1");
  // Switching away and back again must not reload a second time.
  tabs.activate("tab-0");
  EXPECT_EQ(view(0).controller.loads.size(), 1u) << "once";
}

TEST_F(RecoveryFixture, LoadingFollowsTheViewAndAClosedTabIsForgotten) {
  view(0).params.events.onLoadingChanged(view(0).controller, true);
  EXPECT_TRUE(tab(0).loading);
  view(0).params.events.onLoadingChanged(view(0).controller, false);
  EXPECT_FALSE(tab(0).loading);

  tabs.addTab();
  fail(1, "https://base/specs", "G_IO_ERROR_CONNECTION_REFUSED");
  // Closing the tab must drop its pending timer and its failed state, so neither the timer nor
  // retryFailedPages touches its view afterwards.
  tabs.closeTab("tab-1");
  runTimers();
  host->retryFailedPages();
  EXPECT_TRUE(view(1).controller.loads.empty());
}

// Precedence, case by case: a failed or stopped page shows its own word. Otherwise a non-empty
// title is shown. With no title, the URL's host is shown in lower case without user or port, with
// IPv6 brackets kept. A URL with no host gives an empty title.
TEST(ChipTitle, TheWordOfAnOwnPageThenThePageTitleThenTheHost) {
  struct Case {
    std::string title;
    std::string url;
    TabPage page;
    std::string shown;
  };
  const Case cases[] = {
      {"Specs", "https://app.tolva.ai/specs", TabPage::web, "Specs"},
      {"", "https://User@App.Tolva.AI:8443/specs?x#y", TabPage::web, "app.tolva.ai"},
      {"", "http://[::1]:8080/", TabPage::web, "[::1]"},
      {"", "about:blank", TabPage::web, ""},
      {"Specs", "https://app.tolva.ai/specs", TabPage::failed, "Page not available"},
      {"Specs", "https://app.tolva.ai/specs", TabPage::stopped, "This page stopped"},
  };
  for (const auto& c : cases) {
    TabEntry entry{.id = "tab-0", .url = c.url, .title = c.title};
    entry.shownPage = c.page;
    EXPECT_EQ(chipTitle(entry), c.shown) << c.url;
  }
}

}  // namespace
}  // namespace tolva

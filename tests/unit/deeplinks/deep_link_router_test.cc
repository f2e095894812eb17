/*
 * Drives DeepLinkRouter against a fake app-links plugin and a recording controller, with every
 * host hook (base URL, active controller, window showing, frame scheduling, log) routed into a
 * fixture. start() subscribes to the link stream before asking for the launch link. Each link from
 * either source is logged, resolved against the base and loaded, and the window is shown. Links
 * with no web view wait across frames and only the newest is kept. Oversized links are refused and
 * logged by size, and failures are logged rather than thrown. Destroying the router ends the
 * subscription.
 */
#include "deeplinks/deep_link_router.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "unit/fakes/fake_web_view.h"

namespace tolva {
namespace {

using ::testing::ElementsAre;

using RecordingController = testing_support::FakeController;

// Keeps the handlers given to listen so tests can raise stream links and errors by hand; the
// launch link is held until initialLink is completed or failed.
class FakeAppLinks : public AppLinksPlugin {
 public:
  struct Subscription : AppLinksSubscription {
    explicit Subscription(FakeAppLinks& owner) : owner(owner) {}
    // Dropping the subscription clears onLink, which is how the last test sees that destroying the
    // router unsubscribed.
    ~Subscription() override { owner.onLink = nullptr; }
    FakeAppLinks& owner;
  };

  std::unique_ptr<AppLinksSubscription> listen(LinkHandler link, ErrorHandler error) override {
    onLink = std::move(link);
    onError = std::move(error);
    return std::make_unique<Subscription>(*this);
  }
  Task<std::optional<std::string>> getInitialLink() override {
    // Notes whether listen had already run when the launch link was asked for; the first test
    // requires it.
    listenedBeforeQuery = static_cast<bool>(onLink);
    co_return co_await initialLink.wait();
  }

  LinkHandler onLink;
  ErrorHandler onError;
  Completer<std::optional<std::string>> initialLink;
  bool listenedBeforeQuery = false;
};

// Holds all state the router's hooks touch; the hooks capture this, so the fixture is declared
// before the router and outlives it.
struct RouterFixture {
  std::shared_ptr<FakeAppLinks> appLinks = std::make_shared<FakeAppLinks>();
  RecordingController controller;
  bool hasController = true;
  std::string base = "https://app.tolva.ai";
  int shown = 0;
  // Callbacks queued by runAfterNextFrame; they run only when a test calls drawFrame.
  std::vector<std::function<void()>> frameCallbacks;
  std::vector<std::string> lines;

  std::unique_ptr<DeepLinkRouter> makeRouter() {
    return std::make_unique<DeepLinkRouter>(
        appLinks, DeepLinkRouterSeams{
                      .baseUrl = [this] { return base; },
                      .activeController = [this]() -> WebViewController* { return hasController ? &controller : nullptr; },
                      .showWindow = [this] { ++shown; },
                      .runAfterNextFrame = [this](std::function<void()> callback) { frameCallbacks.push_back(callback); },
                      .log = [this](const std::string& line) { lines.push_back(line); },
                  });
  }
  void drawFrame() {
    // The queue is swapped out first, so a callback that schedules another retry lands in the next
    // frame instead of extending this loop.
    auto callbacks = std::exchange(frameCallbacks, {});
    for (auto& callback : callbacks) callback();
  }
};

TEST(DeepLinkRouterTest, LaunchLinkIsLoadedAfterSubscribing) {
  RouterFixture fixture;
  auto router = fixture.makeRouter();
  auto started = router->start();
  EXPECT_TRUE(fixture.appLinks->listenedBeforeQuery);
  fixture.appLinks->initialLink.complete("tolva://specs/abc?x=1#top");
  ASSERT_TRUE(started.done());
  EXPECT_THAT(fixture.controller.loads, ElementsAre("https://app.tolva.ai/specs/abc?x=1#top"));
  EXPECT_EQ(fixture.shown, 1);
  EXPECT_THAT(fixture.lines,
              ElementsAre("[deeplink] getInitialLink => tolva://specs/abc?x=1#top",
                          "[deeplink] resolve(tolva://specs/abc?x=1#top, base=https://app.tolva.ai) => "
                          "https://app.tolva.ai/specs/abc?x=1#top"));
}

TEST(DeepLinkRouterTest, StreamLinksAreLoggedResolvedAndLoaded) {
  RouterFixture fixture;
  auto router = fixture.makeRouter();
  auto started = router->start();
  fixture.appLinks->initialLink.complete(std::nullopt);
  fixture.appLinks->onLink("tolva://specs/x");
  // A stream error is only logged; the subscription stays, and the next link is still handled.
  fixture.appLinks->onError("broken pipe");
  fixture.appLinks->onLink("https://specs/ignored");  // another scheme: logged only
  EXPECT_THAT(fixture.controller.loads, ElementsAre("https://app.tolva.ai/specs/x"));
  EXPECT_THAT(fixture.lines,
              ElementsAre("[deeplink] getInitialLink => null", "[deeplink] stream event: tolva://specs/x",
                          "[deeplink] resolve(tolva://specs/x, base=https://app.tolva.ai) => https://app.tolva.ai/specs/x",
                          "[deeplink] stream error: broken pipe", "[deeplink] stream event: https://specs/ignored",
                          "[deeplink] resolve(https://specs/ignored, base=https://app.tolva.ai) => null"));
  EXPECT_EQ(fixture.shown, 1);
}

TEST(DeepLinkRouterTest, OverlongLinksAreRefusedAndLoggedBySize) {
  RouterFixture fixture;
  auto router = fixture.makeRouter();
  auto started = router->start();
  const std::string longest = "tolva://specs/" + std::string(kMaxDeepLinkBytes - 14, 'a');
  const std::string tooLong = longest + "a";
  fixture.appLinks->initialLink.complete(tooLong);
  fixture.appLinks->onLink(std::string(4 << 20, 'b'));
  fixture.appLinks->onLink(longest);
  EXPECT_THAT(fixture.controller.loads, ElementsAre("https://app.tolva.ai/" + longest.substr(8)));
  const std::string refusedLaunch = "(a link of " + std::to_string(kMaxDeepLinkBytes + 1) + " bytes)";
  const std::string refusedStream = "(a link of " + std::to_string(4 << 20) + " bytes)";
  // Two lines for each refused link and two for the accepted one; refused links appear only as
  // their byte count, never their text.
  ASSERT_EQ(fixture.lines.size(), 6u);
  EXPECT_EQ(fixture.lines[0], "[deeplink] getInitialLink => " + refusedLaunch);
  EXPECT_EQ(fixture.lines[1], "[deeplink] refused " + refusedLaunch + ": links are limited to 8192 bytes");
  EXPECT_EQ(fixture.lines[2], "[deeplink] stream event: " + refusedStream);
  EXPECT_EQ(fixture.lines[3], "[deeplink] refused " + refusedStream + ": links are limited to 8192 bytes");
  EXPECT_EQ(fixture.lines[4], "[deeplink] stream event: " + longest);
}

TEST(DeepLinkRouterTest, WaitsForAWebViewAndLoadsOnlyTheNewestLink) {
  RouterFixture fixture;
  fixture.hasController = false;
  auto router = fixture.makeRouter();
  // With no controller each link is resolved and held as pending; the second replaces the first,
  // and only one frame callback is queued while they wait.
  router->onDeepLink("tolva://specs/first");
  router->onDeepLink("tolva://specs/second");
  EXPECT_EQ(fixture.frameCallbacks.size(), 1u);  // one retry per frame
  fixture.drawFrame();  // still no web view: the URL keeps waiting
  EXPECT_EQ(router->pendingDeepLink(), "https://app.tolva.ai/specs/second");
  fixture.hasController = true;
  fixture.drawFrame();
  EXPECT_THAT(fixture.controller.loads, ElementsAre("https://app.tolva.ai/specs/second"));
  EXPECT_EQ(router->pendingDeepLink(), std::nullopt);
  EXPECT_TRUE(fixture.frameCallbacks.empty());
}

TEST(DeepLinkRouterTest, BadBaseFailsTheLaunchLinkButNotTheStream) {
  RouterFixture fixture;
  // A base with no scheme makes resolving throw; on the launch path this is logged as a failure
  // and start() still finishes without an exception.
  fixture.base = "not a url";
  auto router = fixture.makeRouter();
  auto started = router->start();
  fixture.appLinks->initialLink.complete("tolva://specs/abc");
  ASSERT_TRUE(started.done());
  EXPECT_NO_THROW(started.result());
  ASSERT_FALSE(fixture.lines.empty());
  EXPECT_THAT(fixture.lines.back(), ::testing::StartsWith("[deeplink] getInitialLink failed: "));

  fixture.appLinks->onLink("tolva://specs/abc");  // reported, not thrown into the stream
  // The base hook is read again for each link, so the corrected base applies to the very next one.
  fixture.base = "https://app.tolva.ai";
  fixture.appLinks->onLink("tolva://specs/ok");
  EXPECT_THAT(fixture.controller.loads, ElementsAre("https://app.tolva.ai/specs/ok"));
}

TEST(DeepLinkRouterTest, FailingLaunchQueryIsLoggedAndStopEndsTheSubscription) {
  RouterFixture fixture;
  auto router = fixture.makeRouter();
  auto started = router->start();
  fixture.appLinks->initialLink.fail(std::make_exception_ptr(std::runtime_error("no bus")));
  EXPECT_THAT(fixture.lines, ElementsAre("[deeplink] getInitialLink failed: no bus"));
  // The subscription outlives the failed launch query; only destroying the router removes it.
  EXPECT_TRUE(fixture.appLinks->onLink);
  router.reset();
  EXPECT_FALSE(fixture.appLinks->onLink);
}

TEST(DeepLinkRouterTest, NoPlatformServiceDoesNothing) {
  // A null plugin and no hooks at all: start() completes at once.
  DeepLinkRouter router(nullptr, {});
  auto started = router.start();
  EXPECT_TRUE(started.done());
}

}  // namespace
}  // namespace tolva

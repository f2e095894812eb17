/*
 * Tests that the local presenter initialises the plug-in on demand and numbers notifications in
 * order, and that clicks reach its activation callback only while it exists. It also covers the
 * handler that answers page requests, building a target URL from a base address, and loading that
 * URL in the active tab.
 */
#include "notifications/local_notification_presenter.h"

#include <gtest/gtest.h>

#include "unit/fakes/fake_web_view.h"
#include "unit/notifications/fake_notifications_plugin.h"
#include "notifications/notification_service.h"
#include "notifications/notification_target.h"

namespace tolva {
namespace {

TEST(LocalNotificationPresenter, IdentifiersCountFromZeroAndAreNotReusedAfterFailure) {
  FakeNotificationsPlugin plugin;
  LocalNotificationPresenter presenter(nullptr, plugin);
  presenter.present({"first", "", std::nullopt}).result();
  plugin.failShow = true;
  EXPECT_THROW(presenter.present({"second", "", std::nullopt}).result(), std::runtime_error);
  plugin.failShow = false;
  presenter.present({"third", "", "/t"}).result();
  ASSERT_EQ(plugin.shown.size(), 3u);
  // Identifiers go 0, 1, 2: the failed second notification still took identifier 1, so the third
  // gets 2 rather than reusing it.
  EXPECT_EQ(plugin.shown[0].id, 0);
  EXPECT_EQ(plugin.shown[1].id, 1);
  EXPECT_EQ(plugin.shown[2].id, 2);
  EXPECT_EQ(plugin.shown[2].payload, "/t");
  EXPECT_EQ(plugin.initializeCalls, 1) << "initialised once, not per notification";
}

TEST(LocalNotificationPresenter, FailedInitialisationIsRetriedByTheNextNotification) {
  FakeNotificationsPlugin plugin;
  LocalNotificationPresenter presenter(nullptr, plugin);
  plugin.failInitialize = true;
  EXPECT_THROW(presenter.ensureInitialized().result(), std::runtime_error);
  EXPECT_THROW(presenter.present({"lost", "", std::nullopt}).result(), std::runtime_error);
  EXPECT_TRUE(plugin.shown.empty());
  EXPECT_FALSE(presenter.initialized());

  plugin.failInitialize = false;
  presenter.present({"shown", "", std::nullopt}).result();
  EXPECT_TRUE(presenter.initialized());
  ASSERT_EQ(plugin.shown.size(), 1u);
  EXPECT_EQ(plugin.shown[0].id, 0) << "a notification that never reached the plug-in takes no identifier";
  // Three calls: the direct ensureInitialized, the failed present that tried again, and the
  // successful present.
  EXPECT_EQ(plugin.initializeCalls, 3);
}

TEST(LocalNotificationPresenter, ConcurrentNotificationsTakeIdentifiersInCallOrder) {
  FakeNotificationsPlugin plugin;
  plugin.holdInitialize = true;
  LocalNotificationPresenter presenter(nullptr, plugin);
  auto first = presenter.present({"a", "", std::nullopt});
  auto second = presenter.present({"b", "", std::nullopt});
  // Each present starts its own initialisation while the first is still held, so there are two
  // calls before finishInits.
  EXPECT_EQ(plugin.initializeCalls, 2) << "a second call initialises again while the first is under way";
  plugin.finishInits();
  // Once released, the notifications are shown in the order present was called, taking identifiers
  // 0 and 1.
  first.result();
  second.result();
  ASSERT_EQ(plugin.shown.size(), 2u);
  EXPECT_EQ(plugin.shown[0].title, "a");
  EXPECT_EQ(plugin.shown[0].id, 0);
  EXPECT_EQ(plugin.shown[1].id, 1);
}

TEST(LocalNotificationPresenter, ClickHandsThePayloadAndTokenToTheActivationCallback) {
  FakeNotificationsPlugin plugin;
  std::vector<std::pair<std::optional<std::string>, std::string>> activated;
  LocalNotificationPresenter presenter(
      [&](const auto& target, const std::string& token) { activated.emplace_back(target, token); }, plugin);
  presenter.present({"T", "", "/specs/9"}).result();
  plugin.click("/specs/9", "token-1");
  // Without a token the fake passes an empty string, and an absent payload reaches the callback as
  // an empty optional.
  plugin.click(std::nullopt);
  ASSERT_EQ(activated.size(), 2u);
  EXPECT_EQ(activated[0], std::make_pair(std::optional<std::string>("/specs/9"), std::string("token-1")));
  EXPECT_EQ(activated[1], std::make_pair(std::optional<std::string>(), std::string()));
}

TEST(LocalNotificationPresenter, ClicksAfterThePresenterIsGoneAreDropped) {
  FakeNotificationsPlugin plugin;
  int activated = 0;
  {
    LocalNotificationPresenter presenter([&](const auto&, const auto&) { ++activated; }, plugin);
    presenter.present({"T", "", "/x"}).result();
  }
  // The click happens after the presenter is destroyed, so the callback that captured activated
  // must not run.
  plugin.click("/x");
  EXPECT_EQ(activated, 0);
}

TEST(ShowNotificationHandler, AnswersWithTheShownFieldsOrTheTitleError) {
  FakeNotificationsPlugin plugin;
  LocalNotificationPresenter presenter(nullptr, plugin);
  NotificationService service([&](NotificationRequest r) { return presenter.present(std::move(r)); });

  ValueMap titleOnly = showNotificationHandler(service, {{"title", " Hi "}, {"target", ""}}).result();
  // The answer echoes the title untrimmed and the body, and leaves out target when it is empty.
  EXPECT_EQ(Value(titleOnly).debugString(), R"({"ok":true,"title":" Hi ","body":""})");

  ValueMap full = showNotificationHandler(service, {{"title", "T"}, {"body", "B"}, {"target", "/x"}}).result();
  EXPECT_EQ(Value(full).debugString(), R"({"ok":true,"title":"T","body":"B","target":"/x"})");

  ValueMap refused = showNotificationHandler(service, {{"title", "   "}}).result();
  // A title of blanks is refused with an error answer rather than an exception, and only the two
  // earlier calls reached the plug-in.
  EXPECT_EQ(refused, (ValueMap{{"ok", false}, {"error", "showNotification requires a non-empty \"title\""}}));
  EXPECT_EQ(plugin.shown.size(), 2u) << "nothing is shown for a refused call";

  plugin.failShow = true;
  EXPECT_THROW(showNotificationHandler(service, {{"title", "T"}}).result(), std::runtime_error)
      << "the dispatcher turns this into \"showNotification failed: ...\"";
}

TEST(NotificationTargetUrl, LoadsWebUrlsAndResolvesReferencesAgainstTheBase) {
  struct Case {
    const char* base;
    std::optional<std::string> target;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"https://app.tolva.ai/", "/specs/1", "https://app.tolva.ai/specs/1"},
      {"https://app.tolva.ai", "/specs/1", "https://app.tolva.ai/specs/1"},
      {"https://app.tolva.ai", "specs", "https://app.tolva.ai/specs"},
      {"https://app.tolva.ai/app/home", "/specs/1?x=%2F#top", "https://app.tolva.ai/specs/1?x=%2F#top"},
      {"https://app.tolva.ai/app/home", "specs/1", "https://app.tolva.ai/app/specs/1"},
      {"https://app.tolva.ai", "?tab=2", "https://app.tolva.ai?tab=2"},
      // Plain concatenation would have moved these to another host.
      {"https://app.tolva.ai", "@evil.example/x", "https://app.tolva.ai/@evil.example/x"},
      {"https://app.tolva.ai", ".evil.example/x", "https://app.tolva.ai/.evil.example/x"},
      {"https://app.tolva.ai", "//evil.example/x", std::nullopt},
      {"https://app.tolva.ai", "https://other.example/x?y=1", "https://other.example/x?y=1"},
      {"https://app.tolva.ai", "HTTP://other.example/", "HTTP://other.example/"},
      // Only web pages load in a tab.
      {"https://app.tolva.ai", "javascript:alert(document.cookie)", std::nullopt},
      {"https://app.tolva.ai", "JavaScript:alert(1)", std::nullopt},
      {"https://app.tolva.ai", "file:///etc/passwd", std::nullopt},
      {"https://app.tolva.ai", "data:text/html,<script>alert(1)</script>", std::nullopt},
      {"https://app.tolva.ai", "mailto:someone@example.com", std::nullopt},
      {"tolva://specs", "/specs/1", std::nullopt},
      {"https://app.tolva.ai", "", std::nullopt},
      {"https://app.tolva.ai", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Relative targets resolve against the base as a URL reference: a path replaces the last
    // segment, so "specs/1" on /app/home gives /app/specs/1. A query alone is appended without a
    // slash. A network-path reference, a scheme other than http or https (in any case), a non-web
    // base, and an empty or absent target all give nullopt.
    EXPECT_EQ(notificationTargetUrl(c.base, c.target), c.expected) << c.base << " + " << c.target.value_or("(none)");
  }
}

TEST(OpenNotificationTarget, LoadsInTheActiveTabOrDropsTheClick) {
  testing_support::FakeController active;
  openNotificationTarget(&active, "https://app.tolva.ai/", "/specs/1");
  openNotificationTarget(&active, "https://app.tolva.ai/", "https://other.example/x");
  openNotificationTarget(&active, "https://app.tolva.ai/", "");
  openNotificationTarget(&active, "https://app.tolva.ai/", std::nullopt);
  openNotificationTarget(&active, "https://app.tolva.ai/", "javascript:alert(1)");
  // Only the two targets that resolve are loaded; the empty, absent and javascript ones are
  // dropped without a load.
  EXPECT_EQ(active.loads, (std::vector<std::string>{"https://app.tolva.ai/specs/1", "https://other.example/x"}));
  // A null controller means there is no tab to load into, and the click is ignored without
  // throwing.
  EXPECT_NO_THROW(openNotificationTarget(nullptr, "https://app.tolva.ai", "/specs/1")) << "no web view yet";
}

}  // namespace
}  // namespace tolva

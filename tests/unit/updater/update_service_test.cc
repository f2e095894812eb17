/*
 * Tests UpdateService against a backend that records each call before it may throw. initialize()
 * sets the feed, sets a daily check interval and starts a background check, in that order; it
 * stops at the first failing step, logs it under "[update]" and never throws. checkNow() sets the
 * feed again and then checks interactively, letting failures propagate. With no backend,
 * initialize logs and checkNow throws runtime_error.
 */
#include "updater/update_service.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tolva {
namespace {

class FakeUpdaterBackend : public AutoUpdaterBackend {
 public:
  Task<void> setFeedURL(std::string feedUrl) override {
    // The call is recorded before the optional throw, so a failing step still shows up in calls.
    calls.push_back("setFeedURL " + feedUrl);
    if (failAt == "setFeedURL") throw std::runtime_error("feed rejected");
    co_return;
  }
  Task<void> setScheduledCheckInterval(int64_t seconds) override {
    calls.push_back("setScheduledCheckInterval " + std::to_string(seconds));
    if (failAt == "setScheduledCheckInterval") throw std::runtime_error("bad interval");
    co_return;
  }
  Task<void> checkForUpdates(bool inBackground) override {
    calls.push_back(std::string("checkForUpdates ") + (inBackground ? "background" : "interactive"));
    if (failAt == "checkForUpdates") throw std::runtime_error("check failed to start");
    co_return;
  }
  std::string failAt;
  std::vector<std::string> calls;
};

constexpr const char* kFeed = "setFeedURL https://downloads.tolva.ai/desktop/appcast-macos.xml";

TEST(UpdateService, InitializeSetsFeedAndDailyScheduleThenChecksInTheBackground) {
  FakeUpdaterBackend backend;
  UpdateService service(&backend);
  testing::internal::CaptureStdout();
  service.initialize().result();
  // A successful initialize writes nothing to stdout.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(backend.calls,
            (std::vector<std::string>{kFeed, "setScheduledCheckInterval 86400", "checkForUpdates background"}));
}

TEST(UpdateService, InitializeStopsAtTheFirstFailureAndLogsIt) {
  // The expected count equals the position of the failing step, so that step is the last one
  // called and nothing after it runs.
  const std::tuple<const char*, std::size_t, const char*> cases[] = {
      {"setFeedURL", 1, "[update] initialize failed: feed rejected\n"},
      {"setScheduledCheckInterval", 2, "[update] initialize failed: bad interval\n"},
      {"checkForUpdates", 3, "[update] initialize failed: check failed to start\n"},
  };
  for (const auto& [step, calls, log] : cases) {
    FakeUpdaterBackend backend;
    backend.failAt = step;
    UpdateService service(&backend);
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(service.initialize().result()) << step;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), log) << step;
    EXPECT_EQ(backend.calls.size(), calls) << step;
  }
}

TEST(UpdateService, WithoutAnUpdaterInitializeLogsAndCheckNowFails) {
  UpdateService service(nullptr);
  testing::internal::CaptureStdout();
  service.initialize().result();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[update] initialize failed: no updater is available on this system\n");
  EXPECT_THROW(service.checkNow().result(), std::runtime_error);
}

TEST(UpdateService, CheckNowSetsTheFeedAgainAndChecksInteractively) {
  FakeUpdaterBackend backend;
  UpdateService service(&backend);
  service.checkNow().result();
  // checkNow sets the feed again but does not touch the schedule.
  EXPECT_EQ(backend.calls, (std::vector<std::string>{kFeed, "checkForUpdates interactive"}));
  backend.failAt = "checkForUpdates";
  EXPECT_THROW(service.checkNow().result(), std::runtime_error) << "failures reach the menu action";
}

}  // namespace
}  // namespace tolva

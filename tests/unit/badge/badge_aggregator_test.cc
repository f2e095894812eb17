/*
 * Tests the aggregator through the real dock-badge backend and an in-process messenger pair,
 * recording every count the runner end receives. Each update or removal must send the sum of all
 * tabs' counts, including repeats and removals of unknown tabs. Counts keep the order in which
 * tabs first appeared, and a sum past the int64 maximum stays at the maximum. A runner with no
 * handler, or one answering not-implemented, is ignored, but an error reply reaches the caller as
 * an exception.
 */
#include "badge/badge_aggregator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "badge/native_dock_badge_backend.h"
#include "channels/in_process_messenger.h"
#include "channels/method_channel.h"

namespace tolva {
namespace {

using testing::ElementsAre;
using testing::Pair;

// The whole chain down to the runner's end of "tolva/dock_badge", which
// records the counts it is sent.
class BadgeAggregatorTest : public testing::Test {
 protected:
  BadgeAggregatorTest() {
    dockChannel.setMethodCallHandler([this](const MethodCall& call) {
      EXPECT_EQ(call.method, "setBadge");
      sent.push_back(call.arguments["count"].asInt());
      return MethodReply::success();
    });
  }
  // The in-process messenger answers at once, so every task must already be done; result()
  // rethrows whatever the task failed with.
  void wait(Task<void> task) {
    ASSERT_TRUE(task.done());
    task.result();
  }

  InProcessMessengerPair messengers;
  MethodChannel dockChannel{messengers.runnerSide(), kDockBadgeChannel};
  NativeDockBadgeBackend backend{messengers.librarySide()};
  BadgeService service{backend};
  BadgeAggregator aggregator{service};
  std::vector<int64_t> sent;
};

TEST_F(BadgeAggregatorTest, SendsTheTotalOnEveryUpdateAndRemoval) {
  wait(aggregator.update("tab-A", 3));
  wait(aggregator.update("tab-B", 4));
  EXPECT_THAT(sent, ElementsAre(3, 7));

  // Removing tab-B's 4 leaves tab-A's 3.
  wait(aggregator.remove("tab-B"));
  EXPECT_THAT(sent, ElementsAre(3, 7, 3));

  // A zero count keeps the tab's entry rather than removing it, as the counts check below shows.
  wait(aggregator.update("tab-A", 0));
  EXPECT_THAT(sent, ElementsAre(3, 7, 3, 0));
  EXPECT_THAT(aggregator.counts(), ElementsAre(Pair("tab-A", 0)));
}

// Nothing is deduplicated: the same count twice and the removal of a tab never seen each send the
// unchanged total of 2.
TEST_F(BadgeAggregatorTest, RepeatsAndUnknownRemovalsStillSend) {
  wait(aggregator.update("tab-A", 2));
  wait(aggregator.update("tab-A", 2));
  wait(aggregator.remove("tab-Z"));
  EXPECT_THAT(sent, ElementsAre(2, 2, 2));
}

TEST_F(BadgeAggregatorTest, ReplacedCountKeepsItsPlace) {
  wait(aggregator.update("tab-A", 1));
  wait(aggregator.update("tab-B", 2));
  wait(aggregator.update("tab-A", 5));
  EXPECT_THAT(aggregator.counts(), ElementsAre(Pair("tab-A", 5), Pair("tab-B", 2)));
  EXPECT_EQ(aggregator.total(), 7);
}

// max plus tab-B's 1 would wrap to a negative total; the sum stays at max instead.
TEST_F(BadgeAggregatorTest, HugeCountsSaturateInsteadOfWrapping) {
  int64_t max = std::numeric_limits<int64_t>::max();
  wait(aggregator.update("tab-A", max));
  wait(aggregator.update("tab-B", 1));
  EXPECT_EQ(sent.back(), max);
}

TEST_F(BadgeAggregatorTest, MissingRunnerIsIgnoredButErrorsReachTheCaller) {
  // An empty handler stands for a runner that does not listen on the channel; the update must
  // still succeed.
  dockChannel.setMethodCallHandler({});
  wait(aggregator.update("tab-A", 1));

  dockChannel.setMethodCallHandler([](const MethodCall&) { return MethodReply::notImplemented(); });
  wait(aggregator.update("tab-A", 2));

  dockChannel.setMethodCallHandler([](const MethodCall&) { return MethodReply::error("dock", "broken"); });
  // The error reply is only seen when the task's result is read, not when update returns.
  auto failed = aggregator.update("tab-A", 3);
  EXPECT_THROW(failed.result(), PlatformException);
  EXPECT_EQ(aggregator.total(), 3);  // stored before the call
}

}  // namespace
}  // namespace tolva

/*
 * Tests the bridge's setBadge handler with a recording badge backend. A count given as an integer,
 * an integral double, or a decimal, hexadecimal or plus-signed string (surrounding spaces allowed)
 * is answered with ok and the integer, and replaces the tab's count. Any other shape, an
 * out-of-range number or a negative value gets a fixed error envelope and leaves both backend and
 * aggregator untouched.
 */
#include "badge/set_badge_handler.h"

#include <gtest/gtest.h>

#include "unit/fakes/fake_badge_backend.h"

namespace tolva {
namespace {

using RecordingBackend = testing_support::RecordingBadgeBackend;

class SetBadgeHandlerTest : public testing::Test {
 protected:
  ValueMap run(ValueMap args, const std::string& tabId = "tab-0") {
    auto task = setBadgeHandler(aggregator, args, tabId);
    EXPECT_TRUE(task.done());
    return task.result();
  }
  RecordingBackend backend;
  BadgeService service{backend};
  BadgeAggregator aggregator{service};
};

TEST_F(SetBadgeHandlerTest, AnswersTheIntegerForEveryAcceptedForm) {
  EXPECT_EQ(run({{"count", 3}}, "tab-A"), (ValueMap{{"ok", true}, {"count", 3}}));
  EXPECT_EQ(run({{"count", 4}}, "tab-B"), (ValueMap{{"ok", true}, {"count", 4}}));
  // The backend shows totals: 3, then 3 + 4 = 7.
  EXPECT_EQ(backend.shown, (std::vector<int64_t>{3, 7}));

  // Each form goes to tab-A, so its entry stays first in the counts and holds 5 after every form.
  for (Value form : {Value("5"), Value(5.0), Value(" 5 "), Value("0x5"), Value("+5")}) {
    EXPECT_EQ(run({{"count", form}}, "tab-A"), (ValueMap{{"ok", true}, {"count", 5}})) << form.debugString();
    EXPECT_EQ(aggregator.counts().front().second, 5);
  }
}

TEST_F(SetBadgeHandlerTest, RefusesWhatIsNotANonNegativeInteger) {
  ValueMap notInteger{{"ok", false}, {"error", "setBadge requires an integer \"count\""}};
  // "99999999999999999999" and 1e300 are integral but lie beyond int64, so they count as not
  // integers.
  for (Value bad : {Value(2.5), Value("two"), Value(true), Value(), Value("5px"), Value(""), Value("0x"),
                    Value(ValueList{Value(1)}), Value("99999999999999999999"), Value(1e300)})
    EXPECT_EQ(run({{"count", bad}}), notInteger) << bad.debugString();
  EXPECT_EQ(run({}), notInteger);
  // A negative count passes the integer check and gets its own message, whether written in decimal
  // or hexadecimal.
  EXPECT_EQ(run({{"count", -1}}), (ValueMap{{"ok", false}, {"error", "setBadge \"count\" must be >= 0"}}));
  EXPECT_EQ(run({{"count", "-0x2"}}), (ValueMap{{"ok", false}, {"error", "setBadge \"count\" must be >= 0"}}));
  EXPECT_TRUE(backend.shown.empty());
  EXPECT_TRUE(aggregator.counts().empty());
}

}  // namespace
}  // namespace tolva

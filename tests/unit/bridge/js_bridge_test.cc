#include "bridge/js_bridge.h"

#include <gtest/gtest.h>

#include "badge/badge_aggregator.h"
#include "bridge/bridge_dispatcher.h"
#include "core/json.h"
#include "unit/fakes/fake_badge_backend.h"
#include "unit/fakes/fake_web_view.h"

namespace tolva {
namespace {

using testing_support::FakeController;

// Calls the web view's bridge entry as the relay would and gives the envelope as JSON.
std::string call(FakeController& controller, const std::string& name, const std::string& argumentsJson) {
  auto task = controller.scriptHandler(name, parseJson(argumentsJson)->asList());
  EXPECT_TRUE(task.done());
  return encodeJson(task.result());
}

TEST(NormalizeBridgeArgs, TakesTheFirstArgumentWhenItIsAMap) {
  struct Case {
    std::string arguments;
    std::string map;
  } cases[] = {
      {R"([])", R"({})"},
      {R"([{"b":1,"a":[2]},{"c":3}])", R"({"b":1,"a":[2]})"},
      {R"([[{"a":1}]])", R"({})"},
      {R"(["text"])", R"({})"},
      {R"([null,{"a":1}])", R"({})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(encodeJson(Value(normalizeBridgeArgs(parseJson(c.arguments)->asList()))), c.map) << c.arguments;
}

TEST(RegisterBridgeHandlers, EachWebViewCarriesItsOwnTabToTheDispatcher) {
  testing_support::RecordingBadgeBackend backend;
  BadgeService service{backend};
  BadgeAggregator badges{service};
  BridgeDispatcher dispatcher{BridgeServices{.badges = &badges}};
  FakeController first, second;
  registerBridgeHandlers(first, dispatcher, "tab-0");
  registerBridgeHandlers(second, dispatcher, "tab-1");

  EXPECT_EQ(call(first, "setBadge", R"([{"count":2}])"), R"({"ok":true,"count":2})");
  EXPECT_EQ(call(second, "setBadge", R"([{"count":"3"}, 9])"), R"({"ok":true,"count":3})");
  EXPECT_EQ(badges.counts(), (std::vector<std::pair<std::string, int64_t>>{{"tab-0", 2}, {"tab-1", 3}}));
  // A first argument that is not an object reads as {}; names outside the
  // table reach the dispatcher's one "unknown handler" answer.
  EXPECT_EQ(call(first, "setBadge", R"([[1]])"), R"({"ok":false,"error":"setBadge requires an integer \"count\""})");
  EXPECT_EQ(call(first, "SetBadge", R"([])"), R"({"ok":false,"error":"unknown handler: SetBadge"})");
}

}  // namespace
}  // namespace tolva

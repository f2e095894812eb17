#include "bridge/js_bridge.h"

#include <gtest/gtest.h>

#include <map>

#include "bridge/bridge_dispatcher.h"
#include "bridge/json_codec.h"
#include "tabs/web_view.h"

namespace tolva {
namespace {

class FakeWebViewController : public WebViewController {
 public:
  std::optional<std::string> url;
  std::vector<std::string> names;
  std::map<std::string, ScriptHandler> handlers;

  Task<void> loadUrl(const std::string& next) override {
    url = next;
    co_return;
  }
  Task<void> goBack() override { co_return; }
  Task<bool> canGoBack() override { co_return false; }
  std::optional<std::string> currentUrl() const override { return url; }
  void addScriptHandler(const std::string& name, ScriptHandler handler) override {
    names.push_back(name);
    handlers[name] = std::move(handler);
  }

  std::string call(const std::string& name, const std::string& argumentsJson) {
    auto task = handlers.at(name)(parseJson(argumentsJson)->asList());
    EXPECT_TRUE(task.done());
    return encodeJson(task.result());
  }
};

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

class RegisterBridgeHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dispatcher.registerHandler("setBadge", [](const ValueMap& arguments, const std::string& tabId) -> Task<ValueMap> {
      co_return ValueMap{{"ok", true}, {"tab", tabId}, {"count", arguments.get("count")}};
    });
    registerBridgeHandlers(first, dispatcher, "tab-0", [this] { return serverBase; });
    registerBridgeHandlers(second, dispatcher, "tab-1", [this] { return serverBase; });
    first.url = "https://app.tolva.ai/specs";
    second.url = "https://app.tolva.ai:443/settings";
  }

  std::string serverBase = "https://App.Tolva.ai/";
  BridgeDispatcher dispatcher;
  FakeWebViewController first;
  FakeWebViewController second;
};

TEST_F(RegisterBridgeHandlersTest, RegistersTheEightNamesOnceEach) {
  EXPECT_EQ(first.names, (std::vector<std::string>{"installMcp", "removeMcp", "mcpStatus", "setMcpStatus",
                                                   "showNotification", "setBadge", "openExternal", "setTheme"}));
}

TEST_F(RegisterBridgeHandlersTest, EachWebViewCarriesItsOwnTab) {
  EXPECT_EQ(first.call("setBadge", R"([{"count":2}])"), R"({"ok":true,"tab":"tab-0","count":2})");
  EXPECT_EQ(second.call("setBadge", R"([{"count":"3"}, 9])"), R"({"ok":true,"tab":"tab-1","count":"3"})");
  EXPECT_EQ(first.call("setBadge", R"([[1]])"), R"({"ok":true,"tab":"tab-0","count":null})");
  EXPECT_EQ(first.call("setTheme", R"([])"), R"({"ok":false,"error":"unknown handler: setTheme"})");
}

TEST_F(RegisterBridgeHandlersTest, OnlyPagesOfTheServerOriginReachTheDispatcher) {
  const std::string refused =
      R"({"ok":false,"error":"setBadge refused: the page bridge only answers pages of the server's own origin"})";
  for (std::optional<std::string> url :
       {std::optional<std::string>("https://evil.example/specs"), std::optional<std::string>("http://app.tolva.ai/"),
        std::optional<std::string>("https://app.tolva.ai:8443/"),
        std::optional<std::string>("https://app.tolva.ai.evil.example/"),
        std::optional<std::string>("file:///home/me/page.html"), std::optional<std::string>("about:blank"),
        std::optional<std::string>()}) {
    first.url = url;
    EXPECT_EQ(first.call("setBadge", R"([{"count":1}])"), refused) << url.value_or("<none>");
  }
  // The check follows the server base as it is now, not at registration.
  serverBase = "https://evil.example";
  first.url = "https://evil.example/x";
  EXPECT_EQ(first.call("setBadge", R"([{}])"), R"({"ok":true,"tab":"tab-0","count":null})");
  EXPECT_EQ(second.call("setBadge", R"([{}])"), refused);
}

}  // namespace
}  // namespace tolva

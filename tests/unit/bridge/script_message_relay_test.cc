#include "bridge/script_message_relay.h"

#include <gtest/gtest.h>

#include "bridge/bridge_scripts.h"

namespace tolva {
namespace {

std::string handle(ScriptMessageRelay& relay, const std::string& message) {
  auto task = relay.handleMessage(message);
  EXPECT_TRUE(task.done());
  return task.result();
}

TEST(ScriptMessageRelay, AnswersEveryMessageWithItsId) {
  ScriptMessageRelay relay;
  relay.addHandler("echo", [](ValueList arguments) -> Task<Value> {
    co_return Value(ValueMap{{"ok", true}, {"args", Value(std::move(arguments))}});
  });
  relay.addHandler("boom", [](ValueList) -> Task<Value> { throw std::runtime_error("bad"); });
  struct Case {
    std::string message;
    std::string reply;
  } cases[] = {
      {R"({"id":4,"name":"echo","args":[{"a":"</script>"},2]})",
       R"({"id":4,"envelope":{"ok":true,"args":[{"a":"</script>"},2]}})"},
      {R"({"id":5,"name":"echo"})", R"({"id":5,"envelope":{"ok":true,"args":[]}})"},
      {R"({"id":6,"name":"nope","args":[]})", R"({"id":6,"envelope":{"ok":false,"error":"unknown handler: nope"}})"},
      {R"({"id":7,"name":"boom","args":[]})", R"({"id":7,"envelope":{"ok":false,"error":"boom failed: bad"}})"},
      {R"({"id":"x","name":7})", R"({"id":null,"envelope":{"ok":false,"error":"bridge call is not {id, name, args}"}})"},
      {R"(not json)", R"({"id":null,"envelope":{"ok":false,"error":"bridge call is not {id, name, args}"}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(handle(relay, c.message), c.reply) << c.message;
  EXPECT_EQ(ScriptMessageRelay::refusal(R"({"id":9})", "no"), R"({"id":9,"envelope":{"ok":false,"error":"no"}})");
}

// Above the limit a call is answered without being parsed, still with its
// id when the text starts as the page script writes it, so the page's
// promise settles; the handler never runs.
TEST(ScriptMessageRelay, RefusesOversizedCallsWithoutParsingThem) {
  ScriptMessageRelay relay;
  int calls = 0;
  relay.addHandler("echo", [&calls](ValueList) -> Task<Value> {
    ++calls;
    co_return Value(ValueMap{{"ok", true}});
  });
  auto callOfSize = [](const std::string& start, std::size_t size) {
    std::string message = start + R"("name":"echo","args":[")";
    message.append(size - message.size() - 3, 'a');
    return message + "\"]}";
  };
  auto refused = [](const std::string& id, std::size_t size) {
    return "{\"id\":" + id + ",\"envelope\":{\"ok\":false,\"error\":\"bridge call too large: " +
           std::to_string(size) + " bytes (the limit is " + std::to_string(kMaxBridgeMessageBytes) + ")\"}}";
  };
  const std::size_t tooLarge = kMaxBridgeMessageBytes + 1;
  struct Case {
    std::string message;
    std::string reply;
  } cases[] = {
      {callOfSize(R"({"id":12,)", tooLarge), refused("12", tooLarge)},
      {callOfSize(R"({ "id":12,)", tooLarge), refused("null", tooLarge)},
      {callOfSize(R"({"id":1234567890123456789,)", tooLarge), refused("null", tooLarge)},
      // Deeply nested arrays: refused by size, never reaching the parser.
      {R"({"id":3,)" + std::string(kMaxBridgeMessageBytes, '['), refused("3", kMaxBridgeMessageBytes + 8)},
  };
  for (const auto& c : cases) EXPECT_EQ(handle(relay, c.message), c.reply) << c.message.substr(0, 30);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(handle(relay, callOfSize(R"({"id":13,)", kMaxBridgeMessageBytes)), R"({"id":13,"envelope":{"ok":true}})");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ScriptMessageRelay::refusal(callOfSize(R"({"id":14,)", kMaxBridgeMessageBytes + 1), "no"),
            R"({"id":14,"envelope":{"ok":false,"error":"no"}})");
}

TEST(BridgeScripts, EmbedTheOriginAsAQuotedString) {
  std::string page = bridgePageScript("https://app.tolva.ai");
  EXPECT_NE(page.find(R"(location.origin !== "https://app.tolva.ai")"), std::string::npos);
  EXPECT_NE(page.find(R"(new CustomEvent("tolva-bridge-call")"), std::string::npos);
  std::string relay = bridgeRelayScript("https://x\"+alert(1)+\"");
  EXPECT_NE(relay.find(R"("https://x\"+alert(1)+\"")"), std::string::npos);
  EXPECT_NE(relay.find("window.webkit.messageHandlers.tolvaBridge"), std::string::npos);
  EXPECT_EQ(relay.find('@'), std::string::npos);
}

TEST(BridgeScripts, ConsoleHookRunsOnlyInTheTrustedTopFrame) {
  for (const std::string& script : {consolePageScript("https://app.tolva.ai"), consoleRelayScript("https://app.tolva.ai")}) {
    EXPECT_NE(script.find(R"(if (window.top !== window || location.origin !== "https://app.tolva.ai") return;)"),
              std::string::npos);
    EXPECT_NE(script.find(R"("tolva-console")"), std::string::npos);
    EXPECT_NE(script.find(".slice(0, 4096)"), std::string::npos);
    EXPECT_EQ(script.find('@'), std::string::npos);
  }
  EXPECT_NE(consoleRelayScript("https://a").find("window.webkit.messageHandlers.tolvaConsole"), std::string::npos);
}

}  // namespace
}  // namespace tolva

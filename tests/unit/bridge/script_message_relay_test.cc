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

TEST(BridgeScripts, EmbedTheOriginAsAQuotedString) {
  std::string page = bridgePageScript("https://app.tolva.ai");
  EXPECT_NE(page.find(R"(location.origin !== "https://app.tolva.ai")"), std::string::npos);
  EXPECT_NE(page.find(R"(new CustomEvent("tolva-bridge-call")"), std::string::npos);
  std::string relay = bridgeRelayScript("https://x\"+alert(1)+\"");
  EXPECT_NE(relay.find(R"("https://x\"+alert(1)+\"")"), std::string::npos);
  EXPECT_NE(relay.find("window.webkit.messageHandlers.tolvaBridge"), std::string::npos);
  EXPECT_EQ(relay.find('@'), std::string::npos);
}

}  // namespace
}  // namespace tolva

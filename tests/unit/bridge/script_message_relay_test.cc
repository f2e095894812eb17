/*
 * Tests the relay that turns a page's JSON bridge message into a reply holding the call's id and
 * an envelope, and the builders of the injected page and console scripts. Each relay takes a
 * function giving the current server base and a handler that receives a name and an argument list.
 * The tests show the order of checks: size first, then the page's origin against the server base
 * read at that call, then the message's shape, and only then the handler. The script tests check
 * that the origin goes into each script as a quoted string.
 */
#include "bridge/script_message_relay.h"

#include <gtest/gtest.h>

#include "bridge/bridge_scripts.h"

namespace tolva {
namespace {

// pageUrl defaults to a page of the server origin, so tests not about origins pass the check; an
// empty optional stands for a page with no URL.
std::string handle(ScriptMessageRelay& relay, const std::string& message,
                   std::optional<std::string> pageUrl = "https://app.tolva.ai/specs") {
  // The handlers here finish without suspending, so the task must already be done and result() can
  // be read at once.
  auto task = relay.handleMessage(message, std::move(pageUrl));
  EXPECT_TRUE(task.done());
  return task.result();
}

// Echoes the name and arguments it was handed.
Task<Value> echo(std::string name, ValueList arguments) {
  // Sends back exactly what the relay forwarded; case id 5 shows that a message with no "args"
  // arrives here as an empty list.
  co_return Value(ValueMap{{"ok", true}, {"name", name}, {"args", Value(std::move(arguments))}});
}

TEST(ScriptMessageRelay, ForwardsNameAndArgumentsAndAnswersWithTheId) {
  ScriptMessageRelay relay([] { return std::string("https://app.tolva.ai"); }, echo);
  struct Case {
    std::string message;
    std::string reply;
  } cases[] = {
      {R"({"id":4,"name":"echo","args":[{"a":"</script>"},2]})",
       R"({"id":4,"envelope":{"ok":true,"name":"echo","args":[{"a":"</script>"},2]}})"},
      {R"({"id":5,"name":"anyName"})", R"({"id":5,"envelope":{"ok":true,"name":"anyName","args":[]}})"},
      {R"({"id":"x","name":7})", R"({"id":null,"envelope":{"ok":false,"error":"bridge call is not {id, name, args}"}})"},
      {R"(not json)", R"({"id":null,"envelope":{"ok":false,"error":"bridge call is not {id, name, args}"}})"},
  };
  // An id that is not a number or a name that is not a string gets "id":null and the same shape
  // error as text that is not JSON.
  for (const auto& c : cases) EXPECT_EQ(handle(relay, c.message), c.reply) << c.message;
}

TEST(ScriptMessageRelay, OnlyPagesOfTheServerOriginReachTheHandler) {
  // Upper-case host and a trailing slash on the base must still match, so the check compares
  // origins (scheme, host without case, port), not raw text.
  std::string serverBase = "https://App.Tolva.ai/";
  int calls = 0;
  ScriptMessageRelay relay([&] { return serverBase; }, [&](std::string name, ValueList arguments) {
    ++calls;
    return echo(std::move(name), std::move(arguments));
  });
  const std::string refused =
      R"({"id":3,"envelope":{"ok":false,"error":"setBadge refused: the page bridge only answers pages of the server's own origin"}})";
  const std::string message = R"({"id":3,"name":"setBadge","args":[]})";
  // Other host, plain http, another port, a host that only starts with the server's, a file page,
  // about:blank and a missing URL are all refused with the message's own id.
  for (std::optional<std::string> url :
       {std::optional<std::string>("https://evil.example/specs"), std::optional<std::string>("http://app.tolva.ai/"),
        std::optional<std::string>("https://app.tolva.ai:8443/"),
        std::optional<std::string>("https://app.tolva.ai.evil.example/"),
        std::optional<std::string>("file:///home/me/page.html"), std::optional<std::string>("about:blank"),
        std::optional<std::string>()})
    EXPECT_EQ(handle(relay, message, url), refused) << url.value_or("<none>");
  // A refused page learns nothing about the shape of its message.
  EXPECT_EQ(handle(relay, "not json", "https://evil.example/"),
            R"({"id":null,"envelope":{"ok":false,"error":"the page bridge only answers pages of the server's own origin"}})");
  // No refused page reached the handler, so the counter stays at zero.
  EXPECT_EQ(calls, 0);

  // An explicit :443 on an https page equals the base's default port, so the page passes.
  EXPECT_EQ(handle(relay, message, "https://app.tolva.ai:443/settings"),
            R"({"id":3,"envelope":{"ok":true,"name":"setBadge","args":[]}})");
  // The check follows the server base as it is now, not at construction.
  serverBase = "https://evil.example";
  // The base getter is called for each message, so after the change the old host is refused and
  // the new one accepted.
  EXPECT_EQ(handle(relay, message, "https://app.tolva.ai/specs"), refused);
  EXPECT_EQ(handle(relay, message, "https://evil.example/x"),
            R"({"id":3,"envelope":{"ok":true,"name":"setBadge","args":[]}})");
  // Only the two accepted calls reached the handler.
  EXPECT_EQ(calls, 2);
}

// Above the limit a call is answered without being parsed, still with its
// id when the text starts as the page script writes it, so the page's
// promise settles; the handler never runs.
TEST(ScriptMessageRelay, RefusesOversizedCallsWithoutParsingThem) {
  int calls = 0;
  ScriptMessageRelay relay([] { return std::string("https://app.tolva.ai"); }, [&calls](std::string, ValueList) {
    ++calls;
    return echo("echo", {});
  });
  auto callOfSize = [](const std::string& start, std::size_t size) {
    std::string message = start + R"("name":"echo","args":[")";
    // Pads with 'a' so that, after the three closing characters are added, the message is exactly
    // size bytes; for example, a size of 100 with a 40-byte prefix gives 57 letters.
    message.append(size - message.size() - 3, 'a');
    return message + "\"]}";
  };
  // Builds the refusal text for a given id text and byte count, naming the limit.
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
  // A page of another origin learns only the size limit, never more.
  EXPECT_EQ(handle(relay, callOfSize(R"({"id":14,)", tooLarge), "https://evil.example/"), refused("14", tooLarge));
  EXPECT_EQ(calls, 0);
  // A message of exactly the limit is parsed and handled, so the limit is inclusive.
  EXPECT_EQ(handle(relay, callOfSize(R"({"id":13,)", kMaxBridgeMessageBytes)).substr(0, 30),
            R"({"id":13,"envelope":{"ok":true)");
  EXPECT_EQ(calls, 1);
}

// The page script compares location.origin with the quoted origin and raises a "tolva-bridge-call"
// event; a quote inside the origin must come out escaped, so the injected text stays inside the
// string literal.
TEST(BridgeScripts, EmbedTheOriginAsAQuotedString) {
  std::string page = bridgePageScript("https://app.tolva.ai");
  EXPECT_NE(page.find(R"(location.origin !== "https://app.tolva.ai")"), std::string::npos);
  EXPECT_NE(page.find(R"(new CustomEvent("tolva-bridge-call")"), std::string::npos);
  std::string relay = bridgeRelayScript("https://x\"+alert(1)+\"");
  EXPECT_NE(relay.find(R"("https://x\"+alert(1)+\"")"), std::string::npos);
  EXPECT_NE(relay.find("window.webkit.messageHandlers.tolvaBridge"), std::string::npos);
  // The relay script must hold no '@' character.
  EXPECT_EQ(relay.find('@'), std::string::npos);
}

// Both console scripts return early unless they run in the top frame of the expected origin, use
// the "tolva-console" event name and cut each text to 4096 characters with slice.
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

// A page's JSON may carry lone UTF-16 surrogates ("\ud83d", from a text
// cut inside an emoji). None of them may reach a file, a reply or a widget
// as invalid UTF-8, and every call still settles with one envelope.
#include <glib.h>
#include <gtest/gtest.h>

#include "bridge/bridge_dispatcher.h"
#include "bridge/js_bridge.h"
#include "core/json.h"
#include "bridge/script_message_relay.h"
#include "mcp/mcp_indicator.h"
#include "mcp/mcp_installer.h"
#include "unit/mcp/fake_config_fs.h"

namespace tolva {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

bool isUtf8(const std::string& text) { return g_utf8_validate_len(text.data(), text.size(), nullptr); }

TEST(BridgeUtf8, LoneSurrogatesReadAsReplacementCharacters) {
  struct Case {
    const char* json;
    std::string text;
  } cases[] = {
      {R"("\ud83d")", kReplacement},
      {R"("a\udc00b")", "a" + kReplacement + "b"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},  // a whole pair is the character
      {R"("\ud83d\ud83d\ude00")", kReplacement + "\xF0\x9F\x98\x80"},
      {R"("\ude00\ud83d")", kReplacement + kReplacement},
      {R"("\\ud83d")", "\\ud83d"},  // an escaped backslash, then letters
  };
  for (const auto& c : cases) {
    auto value = parseJson(c.json);
    ASSERT_TRUE(value && value->isString()) << c.json;
    EXPECT_EQ(value->asString(), c.text) << c.json;
  }
  // Keys too; and text that is not JSON stays refused.
  EXPECT_EQ(parseJson(R"({"\udbff":1})"), Value(ValueMap{{kReplacement, 1}}));
  EXPECT_EQ(parseJson(R"("\ud83d)"), std::nullopt);
  // Raw bytes of a surrogate are not UTF-8 and are refused as before.
  EXPECT_EQ(parseJson("\"\xED\xA0\xBD\""), std::nullopt);
}

TEST(BridgeUtf8, EveryCallSettlesWithValidUtf8) {
  testing::FakeConfigFs fs;
  BridgeDispatcher dispatcher{BridgeServices{
      .urlLauncher = nullptr,
      .installerFactory =
          [&] { return std::make_unique<McpInstaller>(ConfigEnv{ConfigOs::linux, "/home/me", ""}, fs); },
  }};
  ScriptMessageRelay relay([] { return std::string("https://app.tolva.ai"); },
                           [&dispatcher](std::string name, ValueList arguments) -> Task<Value> {
                             co_return Value(co_await dispatcher.dispatch(
                                 std::move(name), normalizeBridgeArgs(arguments), "tab-0"));
                           });
  auto handle = [&](const std::string& message) {
    auto task = relay.handleMessage(message, "https://app.tolva.ai/specs");
    EXPECT_TRUE(task.done()) << message;
    EXPECT_TRUE(isUtf8(task.result())) << message;
    return task.result();
  };

  EXPECT_EQ(handle(R"({"id":1,"name":"install\ud83d","args":[]})"),
            R"({"id":1,"envelope":{"ok":false,"error":"unknown handler: install)" + kReplacement + R"("}})");
  EXPECT_EQ(handle(R"({"id":2,"name":"installMcp","args":[{"token":"t\udc00k","target":"code\ud83d"}]})"),
            R"({"id":2,"envelope":{"ok":false,"error":"installMcp: unknown \"target\": code)" + kReplacement +
                R"("}})");

  handle(R"({"id":3,"name":"installMcp","args":[{"token":"tok\ud83d"}]})");
  const std::string& file = fs.files["/home/me/.claude.json"];
  EXPECT_TRUE(isUtf8(file));
  EXPECT_NE(file.find("Bearer tok" + kReplacement + "\""), std::string::npos);
  EXPECT_EQ(handle(R"({"id":4,"name":"mcpStatus","args":[{"target":"code"}]})"),
            R"({"id":4,"envelope":{"ok":true,"installed":true,"urlMatches":true,"tokenPrefix":"tok)" + kReplacement +
                R"("}})");

  handle(R"({"id":5,"name":"setMcpStatus","args":[{"kind":"repair","label":"Fix \ud83d","visibility":"snoozable"}]})");
  EXPECT_EQ(dispatcher.mcpIndicator().pill(), (McpPillView{true, "Fix " + kReplacement}));
}

}  // namespace
}  // namespace tolva

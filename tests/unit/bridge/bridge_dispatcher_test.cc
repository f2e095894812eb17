/*
 * Tests the dispatcher by encoding each reply envelope as JSON and comparing the text, so key
 * order counts as well as content. It covers the fixed handler table, handlers whose service is
 * missing, openExternal's trimming and scheme filter, installing, checking and removing the MCP
 * entry against an in-memory config filesystem, confirmation for files that are not strict JSON,
 * read and write failures, and setMcpStatus driving the indicator. The fixture supplies only a
 * launcher and an installer factory, and counts how often that factory runs.
 */
#include "bridge/bridge_dispatcher.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "mcp/mcp_indicator.h"
#include "mcp/mcp_installer.h"
#include "unit/bridge/fake_url_launcher.h"
#include "unit/mcp/fake_config_fs.h"

namespace tolva {
namespace {

using testing::FakeConfigFs;
using testing::FakeUrlLauncher;

// Runs a call that completes without waiting and gives its envelope as JSON.
std::string call(BridgeDispatcher& dispatcher, const std::string& name, const std::string& argumentsJson,
                 const std::string& tabId = "tab-0") {
  // Arguments must be a JSON object; the dispatcher's result must be complete without waiting, as
  // no main loop runs here.
  auto arguments = parseJson(argumentsJson);
  EXPECT_TRUE(arguments && arguments->isMap()) << argumentsJson;
  auto task = dispatcher.dispatch(name, arguments->asMap(), tabId);
  EXPECT_TRUE(task.done());
  return encodeJson(Value(task.result()));
}

class BridgeDispatcherTest : public ::testing::Test {
 protected:
  // Shared with the dispatcher so each case can set the launcher's answer and read what it was
  // asked to launch.
  std::shared_ptr<FakeUrlLauncher> launcher = std::make_shared<FakeUrlLauncher>();
  FakeConfigFs fs;
  int installersCreated = 0;
  BridgeDispatcher dispatcher{BridgeServices{
      .urlLauncher = launcher,
      .installerFactory =
          [this] {
            // InstallStatusRemoveRoundTrip expects one creation over many calls, so the dispatcher
            // builds the installer once and reuses it.
            ++installersCreated;
            // The home "/home/me" places the default target at /home/me/.claude.json and the
            // desktop target below /home/me/.config.
            return std::make_unique<McpInstaller>(ConfigEnv{ConfigOs::linux, "/home/me", ""}, fs);
          },
  }};
};

TEST(BridgeDispatcherCoercions, ErrHasOkThenError) {
  // ok always comes first, as the fuzz target also requires of every envelope.
  EXPECT_EQ(encodeJson(Value(BridgeDispatcher::_err("x"))), R"({"ok":false,"error":"x"})");
}

TEST_F(BridgeDispatcherTest, TheTableHoldsTheEightNamesAndNothingElse) {
  EXPECT_EQ(dispatcher.handlerNames(),
            (std::vector<std::string>{"installMcp", "removeMcp", "mcpStatus", "setMcpStatus", "showNotification",
                                      "setBadge", "openExternal", "setTheme"}));
  // Lookup is exact: case, surrounding spaces and the dispatcher's own method names do not match,
  // and the error repeats the name as given, so "" gives "unknown handler: ".
  for (const char* name : {"setbadge", "", "handlerNames", "installMcp "})
    EXPECT_EQ(call(dispatcher, name, "{}"), std::string(R"({"ok":false,"error":"unknown handler: )") + name + "\"}");
}

// A handler whose service is absent fails with "<name> failed: " and a service-specific reason.
TEST_F(BridgeDispatcherTest, HandlersWithoutTheirServiceFailWithTheirName) {
  // This dispatcher was given no notifications, badge or theme services.
  EXPECT_EQ(call(dispatcher, "setBadge", R"({"count":1})"),
            R"({"ok":false,"error":"setBadge failed: the badge service is not available"})");
  EXPECT_EQ(call(dispatcher, "showNotification", R"({"title":"t"})"),
            R"({"ok":false,"error":"showNotification failed: the notification service is not available"})");
  EXPECT_EQ(call(dispatcher, "setTheme", R"({"mode":"dark"})"),
            R"({"ok":false,"error":"setTheme failed: the theme controller is not available"})");
}

// The launcher receives the trimmed URL, yet the refusal message quotes the URL as sent. Schemes
// match case-insensitively ("HTTPS", "Data") while the URL is passed on unchanged. Refused
// schemes, text without a scheme, a non-string, blank or missing url never reach the launcher.
TEST_F(BridgeDispatcherTest, OpenExternal) {
  struct Case {
    std::string arguments;
    FakeUrlLauncher::Answer answer;
    std::string envelope;
    std::vector<std::string> launched;
  } cases[] = {
      {R"({"url":"  https://example.com/a  "})", FakeUrlLauncher::Answer::launched, R"({"ok":true})",
       {"https://example.com/a"}},
      {R"({"url":"mailto:me@example.com"})", FakeUrlLauncher::Answer::launched, R"({"ok":true})",
       {"mailto:me@example.com"}},
      {R"({"url":" https://example.com "})", FakeUrlLauncher::Answer::refused,
       R"({"ok":false,"error":"openExternal: platform refused to launch  https://example.com "})",
       {"https://example.com"}},
      {R"({"url":"https://example.com"})", FakeUrlLauncher::Answer::throws,
       R"({"ok":false,"error":"openExternal failed: no handler for scheme"})", {"https://example.com"}},
      {R"({"url":"HTTPS://Example.com/"})", FakeUrlLauncher::Answer::launched, R"({"ok":true})",
       {"HTTPS://Example.com/"}},
      // Other schemes never reach the desktop: file: can start local
      // programs through its handlers.
      {R"({"url":"file:///usr/bin/xterm"})", FakeUrlLauncher::Answer::launched,
       R"({"ok":false,"error":"openExternal only opens http, https and mailto URLs, not file: file:///usr/bin/xterm"})",
       {}},
      {R"j({"url":" javascript:alert(1)"})j", FakeUrlLauncher::Answer::launched,
       R"j({"ok":false,"error":"openExternal only opens http, https and mailto URLs, not javascript:  javascript:alert(1)"})j",
       {}},
      {R"({"url":"Data:text/html,x"})", FakeUrlLauncher::Answer::launched,
       R"({"ok":false,"error":"openExternal only opens http, https and mailto URLs, not data: Data:text/html,x"})", {}},
      {R"({"url":"example.com/path"})", FakeUrlLauncher::Answer::launched,
       R"({"ok":false,"error":"openExternal could not parse \"url\": example.com/path"})", {}},
      {R"({"url":42})", FakeUrlLauncher::Answer::launched,
       R"({"ok":false,"error":"openExternal requires a non-empty \"url\""})", {}},
      {R"({"url":"   "})", FakeUrlLauncher::Answer::launched,
       R"({"ok":false,"error":"openExternal requires a non-empty \"url\""})", {}},
      {R"({})", FakeUrlLauncher::Answer::launched,
       R"({"ok":false,"error":"openExternal requires a non-empty \"url\""})", {}},
  };
  // launched is cleared per case so each expectation sees only that case's launches.
  for (const auto& c : cases) {
    launcher->launched.clear();
    launcher->answer = c.answer;
    EXPECT_EQ(call(dispatcher, "openExternal", c.arguments), c.envelope) << c.arguments;
    EXPECT_EQ(launcher->launched, c.launched) << c.arguments;
  }
}

// With no launcher, openExternal answers as if the platform had refused, with the same message.
TEST(BridgeDispatcherOpenExternal, WithoutALauncherThePlatformRefuses) {
  BridgeDispatcher dispatcher;
  EXPECT_EQ(call(dispatcher, "openExternal", R"({"url":"https://x"})"),
            R"({"ok":false,"error":"openExternal: platform refused to launch https://x"})");
}

// The envelope waits on the launcher's answer: the task stays pending until the completer is
// completed, then finishes at once.
TEST(BridgeDispatcherOpenExternal, WaitsForTheLauncher) {
  struct PendingLauncher : UrlLauncher {
    Completer<bool> answer;
    Task<bool> launch(const std::string&) override { co_return co_await answer.wait(); }
  };
  auto launcher = std::make_shared<PendingLauncher>();
  BridgeDispatcher dispatcher{BridgeServices{.urlLauncher = launcher}};
  auto task = dispatcher.dispatch("openExternal", ValueMap{{"url", "https://x"}}, "tab-0");
  EXPECT_FALSE(task.done());
  launcher->answer.complete(true);
  ASSERT_TRUE(task.done());
  EXPECT_EQ(encodeJson(Value(task.result())), R"({"ok":true})");
}

// The token is checked before the target, so an empty token hides a bad target; the target is
// matched untrimmed and quoted verbatim in the error.
TEST_F(BridgeDispatcherTest, InstallMcpArgumentErrors) {
  struct Case {
    std::string arguments;
    std::string envelope;
  } cases[] = {
      {R"({})", R"({"ok":false,"error":"installMcp requires a non-empty \"token\""})"},
      {R"({"token":"","target":"nope"})", R"({"ok":false,"error":"installMcp requires a non-empty \"token\""})"},
      {R"({"token":5})", R"({"ok":false,"error":"installMcp requires a non-empty \"token\""})"},
      {R"({"token":"t","target":" Cursor "})", R"({"ok":false,"error":"installMcp: unknown \"target\":  Cursor "})"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(dispatcher, "installMcp", c.arguments), c.envelope) << c.arguments;
  EXPECT_EQ(call(dispatcher, "removeMcp", R"({"target":"x"})"),
            R"({"ok":false,"error":"removeMcp: unknown \"target\": x"})");
  EXPECT_EQ(call(dispatcher, "mcpStatus", R"({"target":"x"})"),
            R"({"ok":false,"error":"mcpStatus: unknown \"target\": x"})");
  // No argument error touches the filesystem.
  EXPECT_TRUE(fs.writes.empty());
}

TEST_F(BridgeDispatcherTest, InstallStatusRemoveRoundTrip) {
  fs.dirs.insert("/home/me");
  // A target that is not a text counts as absent: Claude Code. No server
  // base gives the loopback development base.
  EXPECT_EQ(call(dispatcher, "installMcp", R"({"token":"   ","target":3})"),
            R"({"ok":true,"name":"Claude Code","path":"/home/me/.claude.json"})");
  // Without serverBase the entry's url is the loopback base with "/mcp" appended.
  EXPECT_NE(fs.files["/home/me/.claude.json"].find("\"url\": \"http://127.0.0.1:8080/mcp\""), std::string::npos);

  EXPECT_EQ(call(dispatcher, "installMcp",
                 R"({"token":"abcdefghijklmnopq","target":"desktop","serverBase":"https://app.tolva.ai/api"})"),
            R"({"ok":true,"name":"Claude Desktop","path":"/home/me/.config/Claude/claude_desktop_config.json"})");
  // The file written by the first call now exists, so this rewrite reports a .bak backup; the
  // first install into an absent file reported none.
  EXPECT_EQ(call(dispatcher, "installMcp", R"({"token":"abc","serverBase":"https://app.tolva.ai"})"),
            R"({"ok":true,"name":"Claude Code","path":"/home/me/.claude.json",)"
            R"("backupPath":"/home/me/.claude.json.bak"})");

  // This install used the base with "/api" yet matches the plain base. tokenPrefix is the first 12
  // characters: "abcdefghijklmnopq" gives "abcdefghijkl", while "abc" stays whole.
  EXPECT_EQ(call(dispatcher, "mcpStatus", R"({"target":"desktop","serverBase":"https://app.tolva.ai"})"),
            R"({"ok":true,"installed":true,"urlMatches":true,"tokenPrefix":"abcdefghijkl"})");
  // An empty target reports every target under "targets"; the staging base matches neither entry's
  // url.
  EXPECT_EQ(call(dispatcher, "mcpStatus", R"({"target":"","serverBase":"https://staging.tolva.ai"})"),
            R"({"ok":true,"targets":{"claudeCode":{"installed":true,"urlMatches":false,"tokenPrefix":"abc"},)"
            R"("claudeDesktop":{"installed":true,"urlMatches":false,"tokenPrefix":"abcdefghijkl"}}})");

  EXPECT_EQ(call(dispatcher, "removeMcp", R"({"target":"code"})"),
            R"({"ok":true,"name":"Claude Code","path":"/home/me/.claude.json","removed":true,)"
            R"("backupPath":"/home/me/.claude.json.bak"})");
  // With the entry already gone nothing is rewritten, so removed is false and there is no
  // backupPath.
  EXPECT_EQ(call(dispatcher, "removeMcp", R"({})"),
            R"({"ok":true,"name":"Claude Code","path":"/home/me/.claude.json","removed":false})");
  EXPECT_EQ(call(dispatcher, "mcpStatus", R"({"target":"code"})"),
            R"({"ok":true,"installed":false,"urlMatches":false,"tokenPrefix":null})");
  // Ten calls across three handlers used the one installer built on first use.
  EXPECT_EQ(installersCreated, 1);
}

// A trailing comma parses loosely but is not strict JSON, so install and remove ask first and
// leave the text as it was.
TEST_F(BridgeDispatcherTest, NonStandardFilesNeedConfirmation) {
  fs.files["/home/me/.claude.json"] = "{\"a\": 1,}";
  const std::string confirm =
      R"({"ok":false,"needsConfirmation":true,"name":"Claude Code","path":"/home/me/.claude.json",)"
      R"("error":"Claude Code config uses non-standard JSON (comments or trailing commas); confirm before overwriting."})";
  // force accepts only a true-like string: "yes" and 1 do not force, " TRUE " does, trimmed and
  // case-insensitive.
  EXPECT_EQ(call(dispatcher, "installMcp", R"({"token":"t","force":"yes"})"), confirm);
  EXPECT_EQ(call(dispatcher, "removeMcp", R"({"force":1})"), confirm);
  EXPECT_EQ(fs.files["/home/me/.claude.json"], "{\"a\": 1,}");
  // Forced, the old text is kept where no later rewrite reaches it.
  EXPECT_EQ(call(dispatcher, "installMcp", R"({"token":"t","force":" TRUE "})")
                .rfind(R"({"ok":true,"name":"Claude Code","path":"/home/me/.claude.json",)"
                       R"("backupPath":"/home/me/.claude.json.unparsable-)",
                       0),
            0u);
}

// Text that does not parse at all gets its own message; remove then finds no entry and reports
// removed false without asking, leaving the file unchanged.
TEST_F(BridgeDispatcherTest, BrokenFilesNeedConfirmationWithTheirOwnMessage) {
  fs.files["/home/me/.claude.json"] = "{\"a\": ";
  EXPECT_EQ(call(dispatcher, "installMcp", R"({"token":"t"})"),
            R"({"ok":false,"needsConfirmation":true,"name":"Claude Code","path":"/home/me/.claude.json",)"
            R"("error":"Claude Code config is not valid JSON; confirm before overwriting."})");
  EXPECT_EQ(call(dispatcher, "removeMcp", R"({})"),
            R"({"ok":true,"name":"Claude Code","path":"/home/me/.claude.json","removed":false})");
  EXPECT_EQ(fs.files["/home/me/.claude.json"], "{\"a\": ");
}

// Filesystem errors come back as "installMcp failed: " with the path and the system's message,
// from reading the file or from creating the desktop target's directory.
TEST_F(BridgeDispatcherTest, WriteFailuresReachThePageAsFailedEnvelopes) {
  fs.unreadable.insert("/home/me/.claude.json");
  EXPECT_EQ(call(dispatcher, "installMcp", R"({"token":"t"})"),
            R"({"ok":false,"error":"installMcp failed: cannot read /home/me/.claude.json: Permission denied"})");
  fs.unreadable.clear();
  fs.failingWrites.insert("/home/me/.config/Claude");
  EXPECT_EQ(call(dispatcher, "installMcp", R"({"token":"t","target":"desktop"})"),
            R"({"ok":false,"error":"installMcp failed: cannot create directory /home/me/.config/Claude: )"
            R"(Read-only file system"})");
}

TEST_F(BridgeDispatcherTest, SetMcpStatusDrivesTheIndicator) {
  auto& indicator = dispatcher.mcpIndicator();
  int notified = 0;
  // The listener counts change notifications; refused calls must not produce one.
  ScopedListener listener(indicator, [&] { ++notified; });
  // The label is kept untrimmed, as the pill check shows.
  EXPECT_EQ(call(dispatcher, "setMcpStatus", R"({"kind":"repair","label":" Fix ","visibility":"snoozable"})"),
            R"({"ok":true})");
  EXPECT_EQ(indicator.pill(), (McpPillView{true, " Fix "}));
  // kind matches case-sensitively, a blank label and an unknown visibility are refused, and so is
  // an empty object.
  for (const char* bad : {R"({"kind":"Repair","label":"x","visibility":"snoozable"})",
                          R"({"kind":"repair","label":"  ","visibility":"snoozable"})",
                          R"({"kind":"repair","label":"x","visibility":"always"})", R"({})"}) {
    EXPECT_EQ(call(dispatcher, "setMcpStatus", bad),
              R"({"ok":false,"error":"setMcpStatus requires {kind, label, visibility}"})")
        << bad;
  }
  EXPECT_EQ(indicator.pill(), (McpPillView{true, " Fix "}));
  // kind "none" hides the pill whatever the other fields hold, even a non-string label.
  EXPECT_EQ(call(dispatcher, "setMcpStatus", R"({"kind":"none","label":5})"), R"({"ok":true})");
  EXPECT_EQ(indicator.pill(), McpPillView::hidden());
  // Two accepted calls, two notifications; the four refusals added none.
  EXPECT_EQ(notified, 2);
}

}  // namespace
}  // namespace tolva

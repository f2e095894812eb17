#include "mcp/config_writer.h"

#include <gtest/gtest.h>

#include "bridge/json_codec.h"
#include "unit/mcp/fake_config_fs.h"

namespace tolva {
namespace {

using testing::FakeConfigFs;

const char* kUrl = "https://app.tolva.ai/mcp";
const char* kCodePath = "/home/me/.claude.json";
const char* kDesktopPath = "/home/me/.config/Claude/claude_desktop_config.json";

class ConfigWriterTest : public ::testing::Test {
 protected:
  FakeConfigFs fs;
  ConfigWriter writer{fs};
  ConfigTargets targets = getConfigTargets(ConfigEnv{ConfigOs::linux, "/home/me", ""});
  const ConfigTarget& code = targets.claudeCode;
  const ConfigTarget& desktop = targets.claudeDesktop;
};

TEST_F(ConfigWriterTest, WritesANewFileWithOnlyTheEntry) {
  fs.dirs.insert("/home/me");
  auto result = writer.writeTolvaEntry(code, false, kUrl, "secret-token");
  EXPECT_EQ(result.status, ConfigWriteStatus::written);
  EXPECT_EQ(result.path, kCodePath);
  EXPECT_EQ(result.name, "Claude Code");
  EXPECT_EQ(result.backupPath, std::nullopt);
  EXPECT_EQ(fs.files[kCodePath],
            "{\n"
            "  \"mcpServers\": {\n"
            "    \"tolva\": {\n"
            "      \"type\": \"http\",\n"
            "      \"url\": \"https://app.tolva.ai/mcp\",\n"
            "      \"headers\": {\n"
            "        \"Authorization\": \"Bearer secret-token\"\n"
            "      }\n"
            "    }\n"
            "  }\n"
            "}\n");
  ASSERT_EQ(fs.writes.size(), 1u);
  EXPECT_EQ(fs.writes[0].second, ConfigWriteKind::config);
}

TEST_F(ConfigWriterTest, CreatesTheDesktopDirectory) {
  writer.writeTolvaEntry(desktop, false, kUrl, "t");
  EXPECT_TRUE(fs.dirs.count("/home/me/.config/Claude"));
  EXPECT_NE(fs.files[kDesktopPath].find("\"Authorization:Bearer t\""), std::string::npos);
}

TEST_F(ConfigWriterTest, KeepsOtherMembersAndServersInOrderAndBacksUp) {
  const std::string old = R"({"numStartups": 3, "mcpServers": {"a": {}, "tolva": {"old": 1}, "z": []}, "tail": "x"})";
  fs.files[kCodePath] = old;
  auto result = writer.writeTolvaEntry(code, false, kUrl, "tok");
  EXPECT_EQ(result.backupPath, std::string(kCodePath) + ".bak");
  EXPECT_EQ(fs.files[std::string(kCodePath) + ".bak"], old);
  EXPECT_EQ(fs.writes[0], std::make_pair(std::string(kCodePath) + ".bak", ConfigWriteKind::backup));
  const std::string& text = fs.files[kCodePath];
  auto at = [&](const char* needle) { return text.find(needle); };
  EXPECT_LT(at("numStartups"), at("mcpServers"));
  EXPECT_LT(at("\"a\""), at("\"tolva\""));  // replaced in its place
  EXPECT_LT(at("\"tolva\""), at("\"z\""));
  EXPECT_LT(at("\"z\""), at("\"tail\""));
  EXPECT_EQ(at("\"old\""), std::string::npos);
}

TEST_F(ConfigWriterTest, AddsTheEntryLastAndServersLast) {
  fs.files[kCodePath] = R"({"b": 1, "mcpServers": {"a": {}}})";
  writer.writeTolvaEntry(code, false, kUrl, "tok");
  EXPECT_LT(fs.files[kCodePath].find("\"a\""), fs.files[kCodePath].find("\"tolva\""));
  fs.files[kCodePath] = R"({"b": 1})";
  writer.writeTolvaEntry(code, false, kUrl, "tok");
  EXPECT_EQ(fs.files[kCodePath].rfind("{\n  \"b\": 1,\n  \"mcpServers\": {", 0), 0u);
}

TEST_F(ConfigWriterTest, ServersThatAreNotAnObjectAreReplaced) {
  for (const char* servers : {"[1, 2]", "null", "\"x\"", "7"}) {
    fs.files[kCodePath] = std::string(R"({"mcpServers": )") + servers + "}";
    writer.writeTolvaEntry(code, false, kUrl, "tok");
    EXPECT_EQ(fs.files[kCodePath].find("\"mcpServers\": {\n    \"tolva\": {"), 4u) << servers;
    EXPECT_EQ(fs.files[kCodePath].find("\"type\": \"http\""), fs.files[kCodePath].find("\"type\"")) << servers;
  }
}

TEST_F(ConfigWriterTest, NonStandardJsonNeedsConfirmationUnlessForced) {
  const std::string commented = "{\n  // mine\n  \"mcpServers\": {\"tolva\": {}}\n}";
  fs.files[kCodePath] = commented;
  for (bool remove : {false, true}) {
    auto result = remove ? writer.removeTolvaEntry(code, false) : writer.writeTolvaEntry(code, false, kUrl, "tok");
    EXPECT_EQ(result.status, ConfigWriteStatus::needsConfirmation);
    EXPECT_EQ(result.path, kCodePath);
    EXPECT_EQ(result.backupPath, std::nullopt);
  }
  EXPECT_TRUE(fs.writes.empty());
  EXPECT_EQ(fs.files[kCodePath], commented);

  // Forced, the file reads as empty: a remove finds nothing, a write replaces
  // it and keeps the old text in the backup.
  EXPECT_EQ(writer.removeTolvaEntry(code, true).status, ConfigWriteStatus::noChange);
  auto forced = writer.writeTolvaEntry(code, true, kUrl, "tok");
  EXPECT_EQ(forced.status, ConfigWriteStatus::written);
  EXPECT_EQ(fs.files[std::string(kCodePath) + ".bak"], commented);
  EXPECT_EQ(fs.files[kCodePath].find("mine"), std::string::npos);
}

TEST_F(ConfigWriterTest, UnparsableStandardTextIsReplacedWithItsBackupKept) {
  fs.files[kCodePath] = "{\"truncated\": ";
  auto result = writer.writeTolvaEntry(code, false, kUrl, "tok");
  EXPECT_EQ(result.backupPath, std::string(kCodePath) + ".bak");
  EXPECT_EQ(fs.files[std::string(kCodePath) + ".bak"], "{\"truncated\": ");
  EXPECT_EQ(fs.files[kCodePath].rfind("{\n  \"mcpServers\"", 0), 0u);
}

TEST_F(ConfigWriterTest, RemoveTakesOutOnlyTheEntry) {
  fs.files[kCodePath] = R"({"mcpServers": {"a": 1, "tolva": {}, "b": 2}})";
  auto result = writer.removeTolvaEntry(code, false);
  EXPECT_EQ(result.status, ConfigWriteStatus::written);
  EXPECT_EQ(result.backupPath, std::string(kCodePath) + ".bak");
  EXPECT_EQ(fs.files[kCodePath], "{\n  \"mcpServers\": {\n    \"a\": 1,\n    \"b\": 2\n  }\n}\n");

  fs.files[kCodePath] = R"({"x": 1, "mcpServers": {"tolva": {}}})";
  writer.removeTolvaEntry(code, false);
  EXPECT_EQ(fs.files[kCodePath], "{\n  \"x\": 1,\n  \"mcpServers\": {}\n}\n");
}

TEST_F(ConfigWriterTest, RemoveWithoutEntryTouchesNothing) {
  for (const char* text : {R"({"mcpServers": {"a": 1}})", R"({"mcpServers": []})", "{}", "not json"}) {
    fs.files = {{kCodePath, text}, {std::string(kCodePath) + ".bak", "older"}};
    fs.writes.clear();
    auto result = writer.removeTolvaEntry(code, false);
    EXPECT_EQ(result.status, ConfigWriteStatus::noChange) << text;
    EXPECT_TRUE(fs.writes.empty()) << text;
    EXPECT_EQ(fs.files[std::string(kCodePath) + ".bak"], "older");
  }
  fs.files.clear();
  EXPECT_EQ(writer.removeTolvaEntry(code, false).status, ConfigWriteStatus::noChange);
  EXPECT_TRUE(fs.files.empty());
}

TEST_F(ConfigWriterTest, UnreadableFileIsNeverReplaced) {
  fs.unreadable.insert(kCodePath);
  EXPECT_THROW(
      {
        try {
          writer.writeTolvaEntry(code, true, kUrl, "tok");
        } catch (const std::exception& error) {
          EXPECT_NE(std::string(error.what()).find(kCodePath), std::string::npos);
          throw;
        }
      },
      std::runtime_error);
  EXPECT_THROW(writer.removeTolvaEntry(code, false), std::runtime_error);
  EXPECT_TRUE(fs.writes.empty());
  EXPECT_FALSE(writer.readTolvaStatus(code, kUrl).installed);
}

TEST_F(ConfigWriterTest, FailedWritesThrowAndLeaveTheFile) {
  const std::string old = R"({"keep": true})";
  fs.files[kCodePath] = old;
  fs.failingWrites.insert(kCodePath);
  EXPECT_THROW(writer.writeTolvaEntry(code, false, kUrl, "tok"), std::runtime_error);
  EXPECT_EQ(fs.files[kCodePath], old);
  EXPECT_EQ(fs.files[std::string(kCodePath) + ".bak"], old);

  // A directory that cannot be created fails the write before any file.
  fs.failingWrites.insert("/home/me/.config/Claude");
  EXPECT_THROW(writer.writeTolvaEntry(desktop, false, kUrl, "tok"), std::runtime_error);
  EXPECT_EQ(fs.files.count(kDesktopPath), 0u);
}

TEST_F(ConfigWriterTest, AFailedBackupDoesNotStopTheWrite) {
  fs.files[kCodePath] = "{}";
  fs.failingWrites.insert(std::string(kCodePath) + ".bak");
  auto result = writer.writeTolvaEntry(code, false, kUrl, "tok");
  EXPECT_EQ(result.status, ConfigWriteStatus::written);
  EXPECT_EQ(result.backupPath, std::nullopt);
}

TEST_F(ConfigWriterTest, StatusReadsBothEntryShapes) {
  writer.writeTolvaEntry(code, false, kUrl, "abcdefghijklmnop");
  auto status = writer.readTolvaStatus(code, kUrl);
  EXPECT_TRUE(status.installed);
  EXPECT_TRUE(status.urlMatches);
  EXPECT_EQ(status.tokenPrefix, "abcdefghijkl");
  EXPECT_FALSE(writer.readTolvaStatus(code, std::string(kUrl) + "/").urlMatches);

  writer.writeTolvaEntry(desktop, false, kUrl, "short");
  status = writer.readTolvaStatus(desktop, kUrl);
  EXPECT_TRUE(status.installed);
  EXPECT_TRUE(status.urlMatches);
  EXPECT_EQ(status.tokenPrefix, "short");
}

TEST_F(ConfigWriterTest, StatusOfAMissingOrForeignEntryIsNotInstalled) {
  for (const char* text : {"", "[]", R"({"mcpServers": []})", R"({"mcpServers": {"tolva": "x"}})", "{,}"}) {
    fs.files[kCodePath] = text;
    auto status = writer.readTolvaStatus(code, kUrl);
    EXPECT_FALSE(status.installed) << text;
    EXPECT_EQ(status.tokenPrefix, std::nullopt);
  }
  fs.files[kCodePath] = R"({"mcpServers": {"tolva": {}}})";
  auto bare = writer.readTolvaStatus(code, kUrl);
  EXPECT_TRUE(bare.installed);
  EXPECT_FALSE(bare.urlMatches);
  EXPECT_EQ(encodeJson(Value(bare.toJson())), R"({"installed":true,"urlMatches":false,"tokenPrefix":null})");
}

TEST(EntryReaders, ExtractTheTokenFromHeadersOrArguments) {
  struct Case {
    Value entry;
    std::optional<std::string> token;
  } cases[] = {
      {ValueMap{{"headers", ValueMap{{"Authorization", "Bearer abc"}}}}, "abc"},
      {ValueMap{{"headers", ValueMap{{"Authorization", "  Bearer   abc  "}}}}, "abc"},
      {ValueMap{{"headers", ValueMap{{"authorization", "Bearer abc"}}}}, std::nullopt},  // exact case only
      {ValueMap{{"headers", ValueMap{{"Authorization", "Bearer "}}}}, std::nullopt},
      {ValueMap{{"headers", ValueMap{{"Authorization", "Basic x"}}}, {"args", ValueList{"A:Bearer b"}}}, "b"},
      {ValueMap{{"args", ValueList{"-y", "Authorization:Bearer tok"}}}, "tok"},
      {ValueMap{{"args", ValueList{"X:Bearer a:b:c"}}}, "a:b:c"},  // later colons stay
      {ValueMap{{"args", ValueList{"Bearer nocolon", "H: Bearer second"}}}, "second"},
      {ValueMap{{"args", ValueList{"H:Bearer  ", 7, "H:Bearer third"}}}, "third"},
      {ValueMap{{"args", ValueList{"H:Bearertok"}}}, std::nullopt},  // needs "Bearer " with a blank
      {ValueMap{{"args", "H:Bearer tok"}}, std::nullopt},
      {ValueMap{}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(_extractToken(c.entry), c.token) << c.entry.debugString();
}

TEST(EntryReaders, ExtractTheUrlFromUrlOrArguments) {
  EXPECT_EQ(_extractUrl(Value(ValueMap{{"url", "https://a"}, {"args", ValueList{"http://b"}}})), "https://a");
  EXPECT_EQ(_extractUrl(Value(ValueMap{{"url", ""}, {"args", ValueList{"-y", 3, "http://b", "http://c"}}})),
            "http://b");
  EXPECT_EQ(_extractUrl(Value(ValueMap{{"url", 5}})), std::nullopt);
}

TEST(EntryReaders, PrefixIsTwelveCharacters) {
  EXPECT_EQ(_prefixOf("123456789012"), "123456789012");
  EXPECT_EQ(_prefixOf("1234567890123"), "123456789012");
  EXPECT_EQ(_prefixOf(""), "");
  // Characters, not bytes: a prefix never ends inside a character.
  EXPECT_EQ(_prefixOf("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"),
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
}

}  // namespace
}  // namespace tolva

/*
 * Exercises ConfigWriter against FakeConfigFs, an in-memory file system whose hooks can change a
 * file between a read and a write, make given paths fail, or mark files unreadable. The fixture
 * builds Linux targets for /home/me, so code and desktop resolve to kCodePath and kDesktopPath.
 * writeTolvaEntry(target, force, url, token) merges the entry under mcpServers,
 * removeTolvaEntry(target, force) takes it out, and readTolvaStatus(target, url) reports what is
 * installed. The tests check the result status, the final file text, and the ordered list of
 * writes with their kinds.
 */
#include "mcp/config_writer.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "mcp/config_writer_internal.h"
#include "unit/mcp/fake_config_fs.h"

namespace tolva {
namespace {

using testing::FakeConfigFs;

// These paths are what getConfigTargets yields for this fixture's Linux home with no XDG value.
const char* kUrl = "https://app.tolva.ai/mcp";
const char* kCodePath = "/home/me/.claude.json";
const char* kDesktopPath = "/home/me/.config/Claude/claude_desktop_config.json";

// Member order matters here. fs must be built before the writer that holds it, and targets must be
// built before code and desktop bind references into it.
class ConfigWriterTest : public ::testing::Test {
 protected:
  FakeConfigFs fs;
  ConfigWriter writer{fs};
  ConfigTargets targets = getConfigTargets(ConfigEnv{ConfigOs::linux, "/home/me", ""});
  const ConfigTarget& code = targets.claudeCode;
  const ConfigTarget& desktop = targets.claudeDesktop;
};

// Only the home directory exists, so no old file is backed up and the fake records a single write
// of kind config. The output uses two-space indentation and ends with a newline.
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

// No directory exists beforehand, so the writer must create the desktop directory before writing.
// The desktop entry carries the token inside an argument.
TEST_F(ConfigWriterTest, CreatesTheDesktopDirectory) {
  writer.writeTolvaEntry(desktop, false, kUrl, "t");
  EXPECT_TRUE(fs.dirs.count("/home/me/.config/Claude"));
  EXPECT_NE(fs.files[kDesktopPath].find("\"Authorization:Bearer t\""), std::string::npos);
}

// Writing the ".bak" backup comes first, and it holds the exact old text. Members and servers keep
// their order, and the old tolva value is replaced wholesale, so none of its keys survive.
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

// A new tolva entry goes after existing servers, and a missing mcpServers goes after existing
// members. rfind(..., 0) == 0 is a starts-with check.
TEST_F(ConfigWriterTest, AddsTheEntryLastAndServersLast) {
  fs.files[kCodePath] = R"({"b": 1, "mcpServers": {"a": {}}})";
  writer.writeTolvaEntry(code, false, kUrl, "tok");
  EXPECT_LT(fs.files[kCodePath].find("\"a\""), fs.files[kCodePath].find("\"tolva\""));
  fs.files[kCodePath] = R"({"b": 1})";
  writer.writeTolvaEntry(code, false, kUrl, "tok");
  EXPECT_EQ(fs.files[kCodePath].rfind("{\n  \"b\": 1,\n  \"mcpServers\": {", 0), 0u);
}

// Any mcpServers value that is not an object is replaced by an object holding only tolva. Offset 4
// is just past the opening "{", the newline and two spaces. The first "type" in the file must be
// the new entry's, so no old value is left behind.
TEST_F(ConfigWriterTest, ServersThatAreNotAnObjectAreReplaced) {
  for (const char* servers : {"[1, 2]", "null", "\"x\"", "7"}) {
    fs.files[kCodePath] = std::string(R"({"mcpServers": )") + servers + "}";
    writer.writeTolvaEntry(code, false, kUrl, "tok");
    EXPECT_EQ(fs.files[kCodePath].find("\"mcpServers\": {\n    \"tolva\": {"), 4u) << servers;
    EXPECT_EQ(fs.files[kCodePath].find("\"type\": \"http\""), fs.files[kCodePath].find("\"type\"")) << servers;
  }
}

// Comments and trailing commas count as nonStandardJson, while truncated text, single quotes and a
// top level that is not an object count as notJson. An unforced install always stops for
// confirmation. Each case resets fs.files, so no earlier case leaks in.
TEST_F(ConfigWriterTest, UnparsableFilesNeedConfirmationUnlessForced) {
  struct Case {
    std::string text;
    ConfirmationReason reason;
    ConfigWriteStatus unforcedRemove;
  } cases[] = {
      {"{\n  // mine\n  \"mcpServers\": {\"tolva\": {}}\n}", ConfirmationReason::nonStandardJson,
       ConfigWriteStatus::needsConfirmation},
      {"{\"a\": [1, 2,],}", ConfirmationReason::nonStandardJson, ConfigWriteStatus::needsConfirmation},
      {"{\"truncated\": ", ConfirmationReason::notJson, ConfigWriteStatus::noChange},
      {"{'single': 1}", ConfirmationReason::notJson, ConfigWriteStatus::noChange},
      {"[{\"a\": 1}]", ConfirmationReason::notJson, ConfigWriteStatus::noChange},
      {"\"text\"", ConfirmationReason::notJson, ConfigWriteStatus::noChange},
  };
  for (const auto& c : cases) {
    fs.files = {{kCodePath, c.text}};
    fs.writes.clear();
    auto install = writer.writeTolvaEntry(code, false, kUrl, "tok");
    EXPECT_EQ(install.status, ConfigWriteStatus::needsConfirmation) << c.text;
    EXPECT_EQ(install.reason, c.reason) << c.text;
    EXPECT_EQ(install.path, kCodePath);
    EXPECT_EQ(install.backupPath, std::nullopt);
    // Nothing to remove from a file that cannot be read as JSON, but a
    // flagged file still asks first, as it always has.
    EXPECT_EQ(writer.removeTolvaEntry(code, false).status, c.unforcedRemove) << c.text;
    // Forcing a remove still finds no entry to take out of unparsable text, so nothing is written.
    EXPECT_EQ(writer.removeTolvaEntry(code, true).status, ConfigWriteStatus::noChange) << c.text;
    EXPECT_TRUE(fs.writes.empty()) << c.text;
    EXPECT_EQ(fs.files[kCodePath], c.text);
  }
}

TEST_F(ConfigWriterTest, AForcedRewriteKeepsTheUnparsableTextForGood) {
  // 2026-12-15 10:30:00 local time.
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 15;
  local.tm_hour = 10;
  local.tm_min = 30;
  // A tm_isdst of -1 lets mktime decide whether daylight saving applies.
  local.tm_isdst = -1;
  // The injected clock returns the same second on every call. That is why a later forced rewrite
  // collides with the first lasting copy's name.
  ConfigWriter dated(fs, [&] { return std::mktime(&local); });
  const std::string kept = std::string(kCodePath) + ".unparsable-20261215-103000";
  const std::string broken = "{\"projects\": {\"/home/me/app\": {\"history\": [\"cut\"";
  fs.files[kCodePath] = broken;

  // A forced rewrite of unparsable text reports the lasting copy as backupPath, stores the broken
  // text there and in ".bak", and starts the file afresh with only mcpServers.
  auto forced = dated.writeTolvaEntry(code, true, kUrl, "tok");
  EXPECT_EQ(forced.status, ConfigWriteStatus::written);
  EXPECT_EQ(forced.backupPath, kept);
  EXPECT_EQ(fs.files[kept], broken);
  EXPECT_EQ(fs.files[std::string(kCodePath) + ".bak"], broken);  // the rotating backup as always
  EXPECT_EQ(fs.files[kCodePath].rfind("{\n  \"mcpServers\"", 0), 0u);

  // Later installs and removes rotate ".bak" but never touch the lasting
  // copy; a second forced rewrite in the same second gets its own name.
  dated.writeTolvaEntry(code, false, kUrl, "tok2");
  dated.removeTolvaEntry(code, false);
  dated.writeTolvaEntry(code, false, kUrl, "tok3");
  EXPECT_EQ(fs.files[kept], broken);
  EXPECT_NE(fs.files[std::string(kCodePath) + ".bak"], broken);
  fs.files[kCodePath] = "{\"a\": // again\n 1}";
  // The first lasting name already exists, so this copy gets the "-2" suffix.
  EXPECT_EQ(dated.writeTolvaEntry(code, true, kUrl, "tok").backupPath, kept + "-2");
  EXPECT_EQ(fs.files[kept], broken);
  EXPECT_EQ(fs.files[kept + "-2"], "{\"a\": // again\n 1}");

  // Without a lasting copy there is no forced rewrite.
  fs.files[kCodePath] = broken;
  // The names kept and "-2" are taken, so the next name tried is "-3". Making that write fail
  // makes the forced rewrite throw and leaves the broken file untouched.
  fs.failingWrites = {kept + "-3"};
  EXPECT_THROW(dated.writeTolvaEntry(code, true, kUrl, "tok"), std::runtime_error);
  EXPECT_EQ(fs.files[kCodePath], broken);
}

// Empty and whitespace-only files are treated as {}, yet the old text is still backed up.
TEST_F(ConfigWriterTest, BlankFilesReadAsEmptyDocuments) {
  for (const char* text : {"", " \n\t\r\n"}) {
    fs.files = {{kCodePath, text}};
    auto result = writer.writeTolvaEntry(code, false, kUrl, "tok");
    EXPECT_EQ(result.status, ConfigWriteStatus::written);
    EXPECT_EQ(result.backupPath, std::string(kCodePath) + ".bak");
    EXPECT_EQ(fs.files[kCodePath].rfind("{\n  \"mcpServers\"", 0), 0u);
  }
}

// put gives the file a new version. beforeReplace runs inside the config write before the stamp
// check, so the first attempt fails that check. The writer then rereads the file and merges into
// the newer version, which is also what ".bak" ends up holding.
TEST_F(ConfigWriterTest, AFileSavedDuringTheUpdateIsReadAgain) {
  // The agent saves its file between the read and the rename, once: the
  // update starts over from the agent's version and keeps its change.
  fs.put(kCodePath, R"({"numStartups": 1})");
  // The post-increment makes the hook fire only on the first config write.
  int saves = 0;
  fs.beforeReplace = [&](const std::string& path) {
    if (path == kCodePath && saves++ == 0) fs.put(kCodePath, R"({"numStartups": 2})");
  };
  auto result = writer.writeTolvaEntry(code, false, kUrl, "tok");
  EXPECT_EQ(result.status, ConfigWriteStatus::written);
  EXPECT_NE(fs.files[kCodePath].find("\"numStartups\": 2"), std::string::npos);
  EXPECT_NE(fs.files[kCodePath].find("\"tolva\""), std::string::npos);
  EXPECT_EQ(fs.files[std::string(kCodePath) + ".bak"], R"({"numStartups": 2})");
}

// Every save makes a distinct version that still holds a tolva entry, so both install and remove
// have work to do and every attempt sees a change. After its retries the writer throws, and the
// agent's latest text stays in place.
TEST_F(ConfigWriterTest, AFileThatKeepsChangingIsLeftToItsWriter) {
  int saves = 0;
  auto agentVersion = [&] { return R"({"mcpServers": {"tolva": {}}, "save": )" + std::to_string(saves) + "}"; };
  auto save = [&](const std::string& path) {
    if (path != kCodePath) return;
    ++saves;
    fs.put(kCodePath, agentVersion());
  };
  // The agent saves just before each rename, or right after each read.
  for (bool atRename : {true, false}) {
    // Both branches are cast to std::function so the conditional operator has one type when the
    // other branch is nullptr.
    fs.beforeReplace = atRename ? std::function<void(const std::string&)>(save) : nullptr;
    fs.afterRead = atRename ? nullptr : std::function<void(const std::string&)>(save);
    for (bool remove : {false, true}) {
      fs.put(kCodePath, agentVersion());
      fs.writes.clear();
      std::string error = "no error";
      try {
        if (remove) {
          writer.removeTolvaEntry(code, false);
        } else {
          writer.writeTolvaEntry(code, false, kUrl, "tok");
        }
      } catch (const std::runtime_error& failure) {
        error = failure.what();
      }
      EXPECT_EQ(error, std::string(kCodePath) + " changed while it was being updated; try again");
      EXPECT_EQ(fs.files[kCodePath], agentVersion());
      // At most the backup of a whole version read was written, never the
      // file itself.
      for (const auto& [path, kind] : fs.writes) EXPECT_EQ(path, std::string(kCodePath) + ".bak");
      // When the change follows every read, the mismatch is caught before any write, so not even a
      // backup is written.
      if (!atRename) {
        EXPECT_TRUE(fs.writes.empty());
      }
    }
  }
}

// The first read returns a 20-character prefix, and afterRead then completes the file. The changed
// stamp must make the writer read again rather than judge the prefix as non-JSON or blank.
TEST_F(ConfigWriterTest, ATornReadIsNeverTakenForTheFile) {
  // The first read catches the agent half-way through saving in place:
  // the writer must neither ask to overwrite nor report it as empty.
  const std::string whole = R"({"mcpServers": {"tolva": {"url": "x"}}, "history": [1, 2, 3]})";
  for (bool remove : {false, true}) {
    fs.put(kCodePath, whole.substr(0, 20));
    fs.afterRead = [&](const std::string&) {
      if (fs.files[kCodePath] != whole) fs.put(kCodePath, whole);
    };
    auto result = remove ? writer.removeTolvaEntry(code, false) : writer.writeTolvaEntry(code, false, kUrl, "tok");
    EXPECT_EQ(result.status, ConfigWriteStatus::written);
    EXPECT_EQ(fs.files[std::string(kCodePath) + ".bak"], whole);
    EXPECT_NE(fs.files[kCodePath].find("\"history\""), std::string::npos);
  }
}

// Siblings keep their order, and an mcpServers emptied by the remove stays as {} rather than being
// dropped.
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

// None of these texts has an object under mcpServers.tolva, so no write happens and the older
// ".bak" survives. A missing file also gives noChange and creates nothing.
TEST_F(ConfigWriterTest, RemoveWithoutEntryTouchesNothing) {
  for (const char* text : {R"({"mcpServers": {"a": 1}})", R"({"mcpServers": []})", "{}", "not json", ""}) {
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

// Even a forced write refuses a file that cannot be read, and its error names the path. The inner
// catch checks the message and rethrows so EXPECT_THROW still sees the exception. Status reads
// such a file as not installed rather than throwing.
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

// Both the token and the URL are validated, and each bad value throws invalid_argument before
// anything is written.
TEST_F(ConfigWriterTest, AnEntryThatIsNotUtf8IsRefused) {
  fs.files[kCodePath] = "{}";
  EXPECT_THROW(writer.writeTolvaEntry(code, false, kUrl, "tok\xff"), std::invalid_argument);
  EXPECT_THROW(writer.writeTolvaEntry(code, false, "https://x/\xed\xa0\xbd", "tok"), std::invalid_argument);
  EXPECT_TRUE(fs.writes.empty());
}

// The backup is written before the config write, so it survives the failed write. The config file
// itself keeps its old text.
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

// A failed backup is tolerated: the config is still written, and backupPath stays nullopt.
TEST_F(ConfigWriterTest, AFailedBackupDoesNotStopTheWrite) {
  fs.files[kCodePath] = "{}";
  fs.failingWrites.insert(std::string(kCodePath) + ".bak");
  auto result = writer.writeTolvaEntry(code, false, kUrl, "tok");
  EXPECT_EQ(result.status, ConfigWriteStatus::written);
  EXPECT_EQ(result.backupPath, std::nullopt);
}

// The URL comparison is exact, so a trailing slash does not match. tokenPrefix keeps the first
// twelve characters of the token, and a shorter token is kept whole. The desktop entry's token and
// URL are read back from its arguments.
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

// Unparsable text such as "{,}" reads as not installed rather than throwing. An empty tolva object
// still counts as installed, with no URL to match, and toJson writes a missing prefix as null.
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

// The Authorization key must match exactly, its value is trimmed, and "Bearer " must be followed
// by a non-empty token. When the header gives no token, the string arguments are searched: the
// text after the first colon is trimmed and must start with "Bearer ". Non-strings and arguments
// without a token are skipped, and args must be a list.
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
  // debugString identifies the failing entry in the output.
  for (const auto& c : cases) EXPECT_EQ(_extractToken(c.entry), c.token) << c.entry.debugString();
}

// A non-empty url member wins over the arguments. An empty url falls back to the arguments, where
// "-y" and the number are skipped and the first http argument is taken ahead of later ones. A
// non-string url with no arguments gives nullopt.
TEST(EntryReaders, ExtractTheUrlFromUrlOrArguments) {
  EXPECT_EQ(_extractUrl(Value(ValueMap{{"url", "https://a"}, {"args", ValueList{"http://b"}}})), "https://a");
  EXPECT_EQ(_extractUrl(Value(ValueMap{{"url", ""}, {"args", ValueList{"-y", 3, "http://b", "http://c"}}})),
            "http://b");
  EXPECT_EQ(_extractUrl(Value(ValueMap{{"url", 5}})), std::nullopt);
}

// Twelve characters are kept whole, a thirteenth is cut, and empty input stays empty. In the
// multi-byte case, thirteen two-byte sequences go in and twelve, 24 bytes, come out.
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

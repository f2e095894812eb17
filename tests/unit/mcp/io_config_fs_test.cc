/*
 * Tests the real file system layer that reads and writes agent config files, working in a fresh
 * temporary directory per test. The fixture creates that directory in SetUp and deletes it in
 * TearDown. Its helpers write files with an exact mode, read them back byte for byte, report
 * permission bits and list the directory, so each test can check the bytes, the modes and that no
 * stray temporary or backup file was left. Some tests call IoConfigFs directly; others go through
 * ConfigWriter built on it, to check the same rules end to end.
 */
#include <dirent.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "mcp/config_fs.h"
#include "mcp/config_writer.h"

namespace tolva {
namespace {

// The message of what the action throws, or "no error".
std::string errorOf(const std::function<void()>& action) {
  // Only std::exception and its subclasses are caught and turned into their message; anything else
  // thrown still propagates out of the test.
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "no error";
}

class IoConfigFsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing XXXXXX is replaced to give a new, unique directory in the system temp folder;
    // the returned string is allocated by GLib, so it is copied into dir and then released with
    // g_free.
    char* made = g_dir_make_tmp("tolva-config-XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    dir = made;
    g_free(made);
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir + "'";
    // rm -rf also clears the symlinks, FIFOs and nested folders the tests leave behind; a non-zero
    // exit fails the test.
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  void put(const std::string& name, const std::string& text, mode_t mode = 0644) {
    std::ofstream(path(name), std::ios::binary) << text;
    // The mode is set after writing because a newly created file gets the default mode filtered by
    // the umask, and an existing file keeps its old one; chmod gives the exact mode the test asks
    // for.
    chmod(path(name).c_str(), mode);
  }
  std::string get(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  mode_t modeOf(const std::string& name) const {
    struct stat info;
    EXPECT_EQ(stat(path(name).c_str(), &info), 0) << name;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type, so a regular file reported as 0100640 compares as 0640.
    return info.st_mode & 07777;
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    DIR* handle = opendir(dir.c_str());
    while (dirent* entry = readdir(handle))
      if (entry->d_name[0] != '.' || std::string(entry->d_name).size() > 2) names.push_back(entry->d_name);
    closedir(handle);
    // readdir returns names in no fixed order, so they are sorted before being compared with
    // expected lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  ConfigTarget target(const std::string& file) const {
    // The target uses the fixture's directory as its folder and the named file inside it as the
    // config path.
    return ConfigTarget{"Claude Code", path(file), dir, claudeCodeEntry};
  }

  IoConfigFs fs;
  std::string dir;
};

TEST_F(IoConfigFsTest, NewFilesAndBackupsAreOwnerOnly) {
  // Newly created config files get mode 0600 whatever the umask is, and an overwritten backup
  // drops from 0644 to 0600 while taking the new content.
  fs.writeAsStringSync(path("new.json"), "{}", ConfigWriteKind::config, nullptr);
  EXPECT_EQ(modeOf("new.json"), 0600u);
  put("old.bak", "x", 0644);
  fs.writeAsStringSync(path("old.bak"), "y", ConfigWriteKind::backup, nullptr);
  EXPECT_EQ(modeOf("old.bak"), 0600u);
  EXPECT_EQ(get("old.bak"), "y");
}

TEST_F(IoConfigFsTest, RewriteKeepsTheModeAndLeavesNoTemporaryFile) {
  put("c.json", "{\"a\": 1}", 0640);
  ConfigWriter writer(fs);
  // Rewriting an existing config keeps its 0640 mode, while the backup of the old bytes is written
  // as 0600; the exact two-entry listing shows that no temporary file is left next to them.
  auto result = writer.writeTolvaEntry(target("c.json"), false, "https://x/mcp", "tok");
  EXPECT_EQ(modeOf("c.json"), 0640u);
  EXPECT_EQ(modeOf("c.json.bak"), 0600u);
  EXPECT_EQ(get("c.json.bak"), "{\"a\": 1}");
  EXPECT_EQ(result.backupPath, path("c.json.bak"));
  EXPECT_EQ(entries(), (std::vector<std::string>{"c.json", "c.json.bak"}));
}

TEST_F(IoConfigFsTest, ASymlinkedConfigIsEditedAtItsTarget) {
  ASSERT_EQ(mkdir(path("dotfiles").c_str(), 0700), 0);
  put("dotfiles/claude.json", "{\"a\": 1}", 0644);
  // The link is relative, so it resolves inside the temporary directory; after the write, lstat
  // must still see a link, and the file it points to carries the new entry with its 0644 mode
  // unchanged.
  ASSERT_EQ(symlink("dotfiles/claude.json", path("c.json").c_str()), 0);
  ConfigWriter writer(fs);
  writer.writeTolvaEntry(target("c.json"), false, "https://x/mcp", "tok");
  struct stat info;
  ASSERT_EQ(lstat(path("c.json").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_NE(get("dotfiles/claude.json").find("\"tolva\""), std::string::npos);
  EXPECT_EQ(modeOf("dotfiles/claude.json"), 0644u);
}

TEST_F(IoConfigFsTest, InvalidUtf8IsUnreadableAndNotReplaced) {
  // The byte after "Jos" is not valid UTF-8, so the read throws rather than substituting a
  // replacement character; the writer throws too, leaves the bytes untouched and writes no backup.
  const std::string latin1 = "{\"name\": \"Jos\xe9\"}";
  put("c.json", latin1);
  EXPECT_THROW(fs.readSync(path("c.json")), std::runtime_error);
  ConfigWriter writer(fs);
  EXPECT_THROW(writer.writeTolvaEntry(target("c.json"), true, "https://x/mcp", "tok"), std::runtime_error);
  EXPECT_EQ(get("c.json"), latin1);
  EXPECT_EQ(entries(), std::vector<std::string>{"c.json"});
}

TEST_F(IoConfigFsTest, Utf8IsCheckedEverywhereInTheFile) {
  // Long ASCII stretches are checked a word at a time and the rest in
  // stretches, so faults sit at and around those edges.
  const std::string ascii(70, 'a');
  const std::string e = "\xC3\xA9", rocket = "\xF0\x9F\x9A\x80";
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {ascii + e + ascii + rocket + ascii, true},
      {ascii.substr(0, 63) + rocket + ascii, true},  // a character across the 64-byte stretch edge
      {std::string(64, '\x7f') + e, true},
      {ascii + std::string(1, '\0') + ascii, false},  // NUL inside an ASCII word
      {ascii + e.substr(0, 1), false},                 // cut at the end
      {ascii.substr(0, 63) + e.substr(0, 1) + ascii, false},
      {ascii + "\xED\xA0\xBD" + ascii, false},        // a surrogate's bytes
      {ascii + "\xC0\xAF", false},                     // overlong
      {ascii + "\x80" + ascii, false},                  // a lone continuation byte
      {"\xFF", false},
  };
  for (const auto& c : cases) {
    put("c.json", c.text);
    // A case passes only when the read outcome matches its flag: valid text must read with no
    // exception, and each invalid one must throw.
    EXPECT_EQ(errorOf([&] { fs.readSync(path("c.json")); }) == "no error", c.valid) << c.text;
  }
}

TEST_F(IoConfigFsTest, AFailedWriteLeavesTheOriginal) {
  // A directory where the file should be: the rename fails after the
  // temporary file was written, and the temporary file is cleaned up.
  ASSERT_EQ(mkdir(path("c.json").c_str(), 0700), 0);
  // The only entry afterwards is the directory itself, so the temporary file written before the
  // failed rename has been removed.
  EXPECT_THROW(fs.writeAsStringSync(path("c.json"), "{}", ConfigWriteKind::config, nullptr), std::runtime_error);
  EXPECT_EQ(entries(), std::vector<std::string>{"c.json"});

  // A missing directory (its parent is a file): nothing can be created.
  put("file", "keep");
  // Both the write and the directory creation must throw, and the blocking file keeps its content.
  EXPECT_THROW(fs.writeAsStringSync(path("file/c.json"), "{}", ConfigWriteKind::config, nullptr),
               std::runtime_error);
  EXPECT_THROW(fs.createDirSync(path("file/sub")), std::runtime_error);
  EXPECT_EQ(get("file"), "keep");
}

TEST_F(IoConfigFsTest, OnlyRegularFilesAreReadAndNothingBlocks) {
  // A FIFO without a writer would block a plain open() for ever; a
  // directory or a device would be read without end or not at all.
  ASSERT_EQ(mkfifo(path("fifo.json").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(path("dir.json").c_str(), 0700), 0);
  ASSERT_EQ(symlink("/dev/zero", path("zero.json").c_str()), 0);
  ConfigWriter writer(fs);
  for (const char* name : {"fifo.json", "dir.json", "zero.json"}) {
    // Each of the three is refused with the same message, and the FIFO read returns instead of
    // waiting for a writer.
    EXPECT_EQ(errorOf([&] { fs.readSync(path(name)); }), "cannot read " + path(name) + ": not a regular file");
    EXPECT_THROW(writer.writeTolvaEntry(target(name), true, "https://x/mcp", "tok"), std::runtime_error) << name;
    EXPECT_THROW(writer.removeTolvaEntry(target(name), true), std::runtime_error) << name;
    // Reading the status does not throw for these; it just reports the entry as not installed.
    EXPECT_FALSE(writer.readTolvaStatus(target(name), "https://x/mcp").installed) << name;
  }
  struct stat info;
  ASSERT_EQ(lstat(path("fifo.json").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  // The FIFO is still a FIFO afterwards and no backup was created, so none of the refused calls
  // replaced anything.
  EXPECT_EQ(entries(), (std::vector<std::string>{"dir.json", "fifo.json", "zero.json"}));
}

TEST_F(IoConfigFsTest, ReadsAreCappedAndMissingFilesReadEmpty) {
  // 2 << 20 is 2,097,152 bytes, twice the 1 << 20 cap of the first read, which therefore fails;
  // with the cap equal to the file size the whole file is read, so a file exactly at the cap is
  // accepted.
  put("big.json", std::string(2 << 20, ' '));
  EXPECT_EQ(errorOf([&] { readRegularFile(path("big.json"), 1 << 20); }),
            "cannot read " + path("big.json") + ": larger than 1 MiB");
  EXPECT_EQ(readRegularFile(path("big.json"), 2 << 20).text.size(), std::size_t(2 << 20));
  // A missing file is not an error: it reads as empty text with a stamp saying it does not exist,
  // and stat gives the same stamp, so this read can later serve as a condition.
  FileRead missing = fs.readSync(path("none.json"));
  EXPECT_FALSE(missing.stamp.exists);
  EXPECT_EQ(missing.text, "");
  EXPECT_EQ(fs.statSync(path("none.json")), missing.stamp);
}

TEST_F(IoConfigFsTest, AConditionalWriteNeverReplacesAnotherProgramsSave) {
  put("c.json", "{\"a\": 1}");
  FileRead read = fs.readSync(path("c.json"));
  EXPECT_EQ(fs.statSync(path("c.json")), read.stamp);
  FileCondition unchanged{path("c.json"), read.stamp};
  put("c.json", "{\"a\": 2, \"agent\": true}");  // the agent saves in place
  // The condition holds the stamp from before the other save; the writes of both kinds throw
  // FileChangedError, and the other program's content survives with no backup written.
  EXPECT_THROW(fs.writeAsStringSync(path("c.json"), "{}", ConfigWriteKind::config, &unchanged), FileChangedError);
  EXPECT_THROW(fs.writeAsStringSync(path("c.json.bak"), "{}", ConfigWriteKind::backup, &unchanged),
               FileChangedError);
  EXPECT_EQ(get("c.json"), "{\"a\": 2, \"agent\": true}");
  EXPECT_EQ(entries(), std::vector<std::string>{"c.json"});

  // A file that appeared after a read that found nothing is also a change.
  FileCondition absent{path("new.json"), fs.readSync(path("new.json")).stamp};
  put("new.json", "{}");
  EXPECT_THROW(fs.writeAsStringSync(path("new.json"), "{\"x\": 1}", ConfigWriteKind::config, &absent),
               FileChangedError);
  EXPECT_EQ(get("new.json"), "{}");
}

TEST_F(IoConfigFsTest, NewFilesNeverReplaceAnything) {
  EXPECT_TRUE(fs.createNewFileSync(path("keep"), "first"));
  // The second call returns false and leaves the first content, the 0600 mode and a single entry
  // in place.
  EXPECT_FALSE(fs.createNewFileSync(path("keep"), "second"));
  EXPECT_EQ(get("keep"), "first");
  EXPECT_EQ(modeOf("keep"), 0600u);
  EXPECT_EQ(entries(), std::vector<std::string>{"keep"});
}

TEST_F(IoConfigFsTest, ExistsSeesFilesDirectoriesAndLinks) {
  put("f", "");
  ASSERT_EQ(symlink("f", path("link").c_str()), 0);
  EXPECT_TRUE(fs.existsSync(path("f")));
  EXPECT_TRUE(fs.existsSync(dir));
  EXPECT_TRUE(fs.existsSync(path("link")));
  EXPECT_FALSE(fs.existsSync(path("none")));
  // createDirSync creates all the missing levels a, b and c in one call.
  fs.createDirSync(path("a/b/c"));
  EXPECT_TRUE(fs.existsSync(path("a/b/c")));
}

}  // namespace
}  // namespace tolva

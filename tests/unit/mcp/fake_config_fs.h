#pragma once
// An in-memory ConfigFs that records writes and can be told to fail, or to
// let "another program" change a file at the last moment before a write.

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "mcp/config_fs.h"

namespace tolva::testing {

class FakeConfigFs : public ConfigFs {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> dirs;
  std::set<std::string> unreadable;     // exists, but reading throws
  std::set<std::string> failingWrites;  // writing throws, like a full disk
  std::vector<std::pair<std::string, ConfigWriteKind>> writes;
  // Runs inside every write, just before its condition is checked: the
  // moment another program's save would be the most harmful.
  std::function<void(const std::string& path)> beforeReplace;
  // Runs after every read, as if another program saved the file just then.
  std::function<void(const std::string& path)> afterRead;

  FileRead readSync(const std::string& path) override {
    if (unreadable.count(path)) throw std::runtime_error("cannot read " + path + ": Permission denied");
    FileRead read;
    if (files.count(path)) read = {files[path], statSync(path)};
    if (afterRead) afterRead(path);
    return read;
  }
  FileStamp statSync(const std::string& path) override {
    if (!files.count(path)) return {};
    // Every write makes a new version, as a new inode or mtime would.
    return FileStamp{true, 1, versions_[path], int64_t(files[path].size()), 0};
  }
  void writeAsStringSync(const std::string& path, std::string_view text, ConfigWriteKind kind,
                         const FileCondition* condition) override {
    if (failingWrites.count(path)) throw std::runtime_error("cannot write " + path + ": No space left on device");
    if (beforeReplace) beforeReplace(path);
    if (condition && statSync(condition->path) != condition->stamp)
      throw FileChangedError(condition->path + " changed");
    put(path, text);
    writes.emplace_back(path, kind);
  }
  bool createNewFileSync(const std::string& path, std::string_view text) override {
    if (failingWrites.count(path)) throw std::runtime_error("cannot write " + path + ": No space left on device");
    if (files.count(path) || dirs.count(path)) return false;
    put(path, text);
    writes.emplace_back(path, ConfigWriteKind::backup);
    return true;
  }
  bool existsSync(const std::string& path) override {
    return files.count(path) || dirs.count(path) || unreadable.count(path);
  }
  void createDirSync(const std::string& path) override {
    if (failingWrites.count(path)) throw std::runtime_error("cannot create directory " + path + ": Read-only file system");
    dirs.insert(path);
  }

  // Changes a file as another program would, making a new version.
  void put(const std::string& path, std::string_view text) {
    files[path] = std::string(text);
    versions_[path] = ++lastVersion_;
  }

 private:
  std::map<std::string, uint64_t> versions_;
  uint64_t lastVersion_ = 0;
};

}  // namespace tolva::testing

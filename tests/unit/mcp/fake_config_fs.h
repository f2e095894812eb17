#pragma once
// An in-memory ConfigFs that records writes and can be told to fail.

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

  std::string readAsStringSync(const std::string& path) override {
    if (unreadable.count(path)) throw std::runtime_error("cannot read " + path + ": Permission denied");
    auto found = files.find(path);
    if (found == files.end()) throw std::runtime_error("cannot read " + path + ": No such file or directory");
    return found->second;
  }
  void writeAsStringSync(const std::string& path, std::string_view text, ConfigWriteKind kind) override {
    if (failingWrites.count(path)) throw std::runtime_error("cannot write " + path + ": No space left on device");
    files[path] = std::string(text);
    writes.emplace_back(path, kind);
  }
  bool existsSync(const std::string& path) override {
    return files.count(path) || dirs.count(path) || unreadable.count(path);
  }
  void createDirSync(const std::string& path) override {
    if (failingWrites.count(path)) throw std::runtime_error("cannot create directory " + path + ": Read-only file system");
    dirs.insert(path);
  }
};

}  // namespace tolva::testing

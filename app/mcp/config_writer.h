#pragma once
// ConfigWriter: adds, replaces, removes or reports the "tolva" server entry
// in one agent's JSON configuration file, keeping everything else in it.
//
// Files belong to the agents and may hold their whole state, so:
//  - a file using comments or trailing commas is left alone unless forced;
//  - every rewrite first copies the old text to "<path>.bak";
//  - a file that exists but cannot be read (permissions, invalid UTF-8) is
//    never replaced: the operation throws, naming the file;
//  - the rewrite itself is atomic (see ConfigFs).

#include <optional>
#include <string>

#include "core/value.h"
#include "mcp/config_fs.h"
#include "mcp/config_paths.h"

namespace tolva {

enum class ConfigWriteStatus { written, noChange, needsConfirmation };

struct ConfigWriteResult {
  ConfigWriteStatus status;
  std::string path;
  std::string name;
  std::optional<std::string> backupPath;
};

struct McpEntryStatus {
  bool installed = false;
  bool urlMatches = false;
  std::optional<std::string> tokenPrefix;

  // {"installed", "urlMatches", "tokenPrefix" (text or null)}, in that order.
  ValueMap toJson() const;
  static const McpEntryStatus& notInstalled();
};

class ConfigWriter {
 public:
  explicit ConfigWriter(ConfigFs& fs = ioConfigFs()) : fs_(fs) {}

  // Throws when the file exists but cannot be read, or when the file or its
  // directory cannot be written.
  ConfigWriteResult writeTolvaEntry(const ConfigTarget& target, bool force, const std::string& url,
                                    const std::string& token);
  ConfigWriteResult removeTolvaEntry(const ConfigTarget& target, bool force);
  // Never throws: anything unreadable reads as not installed.
  McpEntryStatus readTolvaStatus(const ConfigTarget& target, const std::string& expectedUrl);

 private:
  // The file's text, or none when nothing exists at the path.
  std::optional<std::string> _readExisting(const std::string& path);
  std::optional<std::string> _backup(const std::string& path, const std::optional<std::string>& text);
  void _ensureDir(const std::string& dir);

  ConfigFs& fs_;
};

// Entry readers, exposed for tests.
std::optional<std::string> _stripBearer(const Value& value);
std::optional<std::string> _extractToken(const Value& entry);
std::optional<std::string> _extractUrl(const Value& entry);
std::string _prefixOf(const std::string& token);

}  // namespace tolva

#pragma once
// ConfigWriter: adds, replaces, removes or reports the "tolva" server entry
// in one agent's JSON configuration file, keeping everything else in it.
//
// Files belong to the agents and may hold their whole state, so:
//  - a file that cannot be parsed (comments, trailing commas, broken or not
//    an object) is left alone unless forced; a forced rewrite first keeps
//    the old text in "<path>.unparsable-<date>-<time>", which no later
//    rewrite touches;
//  - every rewrite first copies the old text to "<path>.bak";
//  - a file that exists but cannot be read (permissions, invalid UTF-8, a
//    FIFO or other non-regular file, too large) is never replaced: the
//    operation throws, naming the file;
//  - a file that changes between the read and the rewrite (an agent saving
//    it) is read again, up to three times; then the operation throws;
//  - the rewrite itself is atomic (see ConfigFs).

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "core/value.h"
#include "mcp/config_document.h"
#include "mcp/config_fs.h"
#include "mcp/config_paths.h"

namespace tolva {

enum class ConfigWriteStatus { written, noChange, needsConfirmation };

// Why a file needs the user's confirmation before it is replaced.
enum class ConfirmationReason {
  nonStandardJson,  // comments or trailing commas
  notJson,          // anything else that does not parse as a JSON object
};

struct ConfigWriteResult {
  ConfigWriteStatus status;
  std::string path;
  std::string name;
  // With `written`: where the text from before the rewrite is kept, the
  // lasting copy of an unparsable file or else the rotating ".bak".
  std::optional<std::string> backupPath;
  ConfirmationReason reason = ConfirmationReason::nonStandardJson;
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
  using Clock = std::function<std::time_t()>;

  // `clock` dates the lasting copies of unparsable files.
  explicit ConfigWriter(ConfigFs& fs = ioConfigFs(), Clock clock = [] { return std::time(nullptr); })
      : fs_(fs), clock_(std::move(clock)) {}

  // Throws when the file exists but cannot be read, when it kept changing
  // while it was being updated, or when the file or its directory cannot be
  // written. The url and the token must be valid UTF-8.
  ConfigWriteResult writeTolvaEntry(const ConfigTarget& target, bool force, const std::string& url,
                                    const std::string& token);
  // A file that cannot be parsed holds no entry to remove: `noChange`,
  // except that comments or trailing commas ask for confirmation first.
  ConfigWriteResult removeTolvaEntry(const ConfigTarget& target, bool force);
  // Never throws: anything unreadable reads as not installed.
  McpEntryStatus readTolvaStatus(const ConfigTarget& target, const std::string& expectedUrl);

 private:
  // Changes the document; false when there is nothing to change.
  using DocumentEdit = std::function<bool(ConfigDocument&)>;
  struct Update {
    bool force;
    bool removing;
    DocumentEdit edit;
  };

  ConfigWriteResult _update(const ConfigTarget& target, const Update& update);
  // One read-edit-write round; none when the file changed under it.
  std::optional<ConfigWriteResult> _tryUpdate(const ConfigTarget& target, const Update& update);
  std::string _keepUnparsable(const std::string& path, const std::string& text);
  std::optional<std::string> _backup(const std::string& path, const std::string& text, const FileCondition& unchanged);
  void _ensureDir(const std::string& dir);

  ConfigFs& fs_;
  Clock clock_;
};

}  // namespace tolva

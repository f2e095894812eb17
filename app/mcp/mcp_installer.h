#pragma once
// McpInstaller joins the agent targets with the configuration writer. The
// home directory is read once, when the installer is created.

#include <optional>
#include <string>

#include "mcp/config_fs.h"
#include "mcp/config_paths.h"
#include "mcp/config_writer.h"

namespace tolva {

class McpInstaller {
 public:
  McpInstaller() : McpInstaller(ConfigEnv::current(), ioConfigFs()) {}
  McpInstaller(const ConfigEnv& env, ConfigFs& fs) : targets_(getConfigTargets(env)), writer_(fs) {}

  ConfigWriteResult install(McpTarget target, bool force, const std::optional<std::string>& serverBase,
                            const std::string& token) {
    return writer_.writeTolvaEntry(targets_[target], force, deriveMcpUrl(serverBase), token);
  }
  ConfigWriteResult remove(McpTarget target, bool force) { return writer_.removeTolvaEntry(targets_[target], force); }
  McpEntryStatus status(McpTarget target, const std::optional<std::string>& serverBase) {
    return writer_.readTolvaStatus(targets_[target], deriveMcpUrl(serverBase));
  }

 private:
  ConfigTargets targets_;
  ConfigWriter writer_;
};

}  // namespace tolva

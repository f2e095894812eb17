#pragma once
// Which agent clients exist, where each keeps its configuration file, what
// entry it gets, and which MCP endpoint the entry points to. Pure: no state,
// no file access.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"

namespace tolva {

enum class McpTarget { claudeCode, claudeDesktop };

// Accepts the page's spellings ("code", "claude-desktop", ...), trimmed and
// in any case. None or a blank text means Claude Code; an unknown name
// gives none.
std::optional<McpTarget> parseMcpTarget(const std::optional<std::string>& text);
const char* mcpTargetDisplayName(McpTarget target);

// The path conventions the configuration files follow.
enum class ConfigOs { macos, linux };

struct ConfigEnv {
  ConfigOs os = ConfigOs::linux;
  std::string home;
  // Only used on Linux: $XDG_CONFIG_HOME as set, possibly empty.
  std::string xdgConfigHome;

  // The running system's conventions, with HOME and XDG_CONFIG_HOME read
  // now.
  static ConfigEnv current();

  // Joins path parts with "/": empty parts are skipped, and one separator
  // is placed between parts. Nothing else is normalised.
  std::string join(const std::vector<std::string>& parts) const;
};

using EntryBuilder = std::function<ValueMap(const std::string& url, const std::string& token)>;

struct ConfigTarget {
  std::string displayName;
  std::string configPath;
  std::string configDir;
  EntryBuilder buildEntry;
};

struct ConfigTargets {
  ConfigTarget claudeCode;
  ConfigTarget claudeDesktop;
  const ConfigTarget& operator[](McpTarget target) const {
    return target == McpTarget::claudeCode ? claudeCode : claudeDesktop;
  }
};

ConfigTargets getConfigTargets(const ConfigEnv& env);

ValueMap claudeCodeEntry(const std::string& url, const std::string& token);
ValueMap claudeDesktopEntry(const std::string& url, const std::string& token);

inline constexpr const char* kLoopbackDevelopmentBase = "http://127.0.0.1:8080";

// The base the MCP endpoint hangs off: a base beginning with "http" loses
// a final "/api" or "/api/"; anything else gives the loopback development
// base.
std::string deriveInstallBase(const std::optional<std::string>& serverBase);
std::string deriveMcpUrl(const std::optional<std::string>& serverBase);

}  // namespace tolva

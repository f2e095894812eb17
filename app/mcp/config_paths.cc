/*
 * Turns the user's choice of client and the environment into file locations and entries, computing
 * everything from its inputs without touching files. parseMcpTarget maps a page spelling to a
 * target; ConfigEnv::current captures the system and the HOME and XDG_CONFIG_HOME variables, and
 * getConfigTargets joins them into each client's file path, directory and entry builder.
 * deriveInstallBase and deriveMcpUrl give the URL that the builders pair with a token.
 */
#include "mcp/config_paths.h"

#include <cctype>
#include <cstdlib>

#include "core/text.h"

namespace tolva {

namespace {

std::string trimmedLower(const std::string& text) {
  std::string result = trimWhitespace(text);
  // The cast keeps bytes above 127 from reaching std::tolower as negative values, which it does
  // not accept.
  for (char& c : result) c = char(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// An unset variable and one set to empty text both give "", so callers cannot tell them apart.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::optional<McpTarget> parseMcpTarget(const std::optional<std::string>& text) {
  if (!text) return McpTarget::claudeCode;
  std::string name = trimmedLower(*text);
  if (name.empty()) return McpTarget::claudeCode;
  if (name == "claudecode" || name == "claude-code" || name == "claude_code" || name == "code")
    return McpTarget::claudeCode;
  if (name == "claudedesktop" || name == "claude-desktop" || name == "claude_desktop" || name == "desktop")
    return McpTarget::claudeDesktop;
  return std::nullopt;
}

const char* mcpTargetDisplayName(McpTarget target) {
  return target == McpTarget::claudeCode ? "Claude Code" : "Claude Desktop";
}

ConfigEnv ConfigEnv::current() {
#if defined(__APPLE__)
  ConfigOs os = ConfigOs::macos;
#else
  ConfigOs os = ConfigOs::linux;
#endif
  return ConfigEnv{os, environment("HOME"), environment("XDG_CONFIG_HOME")};
}

// Only one leading separator of a part is dropped, and the first part keeps its own: {"/home/a/",
// "/x", "", "y"} gives "/home/a/x/y", while "//x" after "/home/a/" gives "/home/a//x".
std::string ConfigEnv::join(const std::vector<std::string>& parts) const {
  const char separator = '/';
  std::string result;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    std::string_view rest = part;
    if (!result.empty()) {
      if (result.back() != separator) result += separator;
      if (rest.front() == separator) rest.remove_prefix(1);
    }
    result += rest;
  }
  return result;
}

// readTolvaStatus later recovers the token from this header through _stripBearer.
ValueMap claudeCodeEntry(const std::string& url, const std::string& token) {
  return ValueMap{{"type", "http"}, {"url", url}, {"headers", ValueMap{{"Authorization", "Bearer " + token}}}};
}

// The token travels as one command-line argument with no space after the colon; _extractToken
// splits it at that colon.
ValueMap claudeDesktopEntry(const std::string& url, const std::string& token) {
  return ValueMap{{"command", "npx"},
                  {"args", ValueList{"-y", "mcp-remote", url, "--header", "Authorization:Bearer " + token}}};
}

ConfigTargets getConfigTargets(const ConfigEnv& env) {
  std::string desktopDir;
  if (env.os == ConfigOs::macos) {
    desktopDir = env.join({env.home, "Library", "Application Support", "Claude"});
  } else {
    // An XDG_CONFIG_HOME that is not absolute is invalid and ignored.
    bool usableXdg = !env.xdgConfigHome.empty() && env.xdgConfigHome.front() == '/';
    std::string configHome = usableXdg ? env.xdgConfigHome : env.join({env.home, ".config"});
    desktopDir = env.join({configHome, "Claude"});
  }
  // With HOME empty, join skips it and both paths come out relative, such as ".claude.json".
  return ConfigTargets{
      ConfigTarget{"Claude Code", env.join({env.home, ".claude.json"}), env.home, claudeCodeEntry},
      ConfigTarget{"Claude Desktop", env.join({desktopDir, "claude_desktop_config.json"}), desktopDir,
                   claudeDesktopEntry},
  };
}

std::string deriveInstallBase(const std::optional<std::string>& serverBase) {
  std::string base = serverBase.value_or("");
  if (base.rfind("http", 0) != 0) return kLoopbackDevelopmentBase;
  // A final "/api" or "/api/" names the API, not the site.
  for (std::string_view suffix : {"/api/", "/api"}) {
    if (base.size() >= suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
      base.erase(base.size() - suffix.size());
      break;
    }
  }
  return base;
}

std::string deriveMcpUrl(const std::optional<std::string>& serverBase) {
  return deriveInstallBase(serverBase) + "/mcp";
}

}  // namespace tolva

/*
 * Checks the pure helpers that decide where MCP client configuration files live and what entry
 * goes into them: parsing a target name, joining path parts, choosing per-OS paths from a
 * ConfigEnv, building the two entry shapes, and deriving the install base and MCP URL from an
 * optional base. Every test but ConfigEnvCurrent passes hand-built values, so its results depend
 * on nothing in the real environment. ConfigEnvCurrent is the only test that reads the process
 * environment, and it puts HOME and XDG_CONFIG_HOME back at its end.
 */
#include "mcp/config_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/json.h"

namespace tolva {
namespace {

// A missing, empty or blank text defaults to claudeCode. Aliases match after trimming and ignoring
// case, and the hyphen, underscore and joined spellings are all accepted. An inner space ("claude
// code"), the bare "claude" and an unknown name all give nullopt.
TEST(McpTargetParse, AcceptsTheAliasesTrimmedInAnyCase) {
  struct Case {
    std::optional<std::string> text;
    std::optional<McpTarget> target;
  } cases[] = {
      {std::nullopt, McpTarget::claudeCode},
      {"", McpTarget::claudeCode},
      {"  \t", McpTarget::claudeCode},
      {"claudecode", McpTarget::claudeCode},
      {"Claude-Code", McpTarget::claudeCode},
      {"claude_code", McpTarget::claudeCode},
      {" CODE ", McpTarget::claudeCode},
      {"  Claude-Desktop ", McpTarget::claudeDesktop},
      {"claudedesktop", McpTarget::claudeDesktop},
      {"claude_desktop", McpTarget::claudeDesktop},
      {"desktop", McpTarget::claudeDesktop},
      {"claude", std::nullopt},
      {"claude code", std::nullopt},
      {"cursor", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseMcpTarget(c.text), c.target) << c.text.value_or("<none>");
}

// Each later part loses at most one leading separator, and one is added only when the joined text
// does not already end in one. For example, "/home/me/" plus "/.claude.json" keeps the first
// part's slash and drops the second's. Empty parts are skipped, "." and ".." are left as written,
// and a final "/" part leaves a trailing separator.
TEST(ConfigEnvJoin, PlacesOneSeparatorBetweenNonEmptyParts) {
  ConfigEnv env;
  struct Case {
    std::vector<std::string> parts;
    std::string joined;
  } cases[] = {
      {{"/home/me", ".claude.json"}, "/home/me/.claude.json"},
      {{"/home/me/", ".claude.json"}, "/home/me/.claude.json"},
      {{"/home/me/", "/.claude.json"}, "/home/me/.claude.json"},
      {{"/home/me", "//x"}, "/home/me//x"},  // only one leading separator is dropped
      {{"", "Library", "", "Claude"}, "Library/Claude"},
      {{"/", "etc"}, "/etc"},
      {{"a/./b", "../c"}, "a/./b/../c"},
      {{}, ""},
      {{"", ""}, ""},
      {{"/home/me", "/"}, "/home/me/"},
  };
  for (const auto& c : cases) EXPECT_EQ(env.join(c.parts), c.joined);
}

TEST(GetConfigTargets, FollowsEachSystemsConventions) {
  // The ConfigEnv fields are the OS, the home directory and the XDG config home, where an empty
  // XDG value means unset. The configDir of claudeCode is the home itself, while the desktop
  // target gets its own subdirectory.
  auto mac = getConfigTargets(ConfigEnv{ConfigOs::macos, "/Users/me", ""});
  EXPECT_EQ(mac.claudeCode.configPath, "/Users/me/.claude.json");
  EXPECT_EQ(mac.claudeCode.configDir, "/Users/me");
  EXPECT_EQ(mac.claudeDesktop.configPath, "/Users/me/Library/Application Support/Claude/claude_desktop_config.json");
  EXPECT_EQ(mac.claudeDesktop.configDir, "/Users/me/Library/Application Support/Claude");
  // Targets can be looked up by McpTarget as well as through the named fields, and both give the
  // same entry.
  EXPECT_EQ(mac[McpTarget::claudeDesktop].displayName, "Claude Desktop");
  EXPECT_EQ(mac[McpTarget::claudeCode].displayName, "Claude Code");

  auto linux = getConfigTargets(ConfigEnv{ConfigOs::linux, "/home/me", ""});
  EXPECT_EQ(linux.claudeCode.configPath, "/home/me/.claude.json");
  EXPECT_EQ(linux.claudeDesktop.configPath, "/home/me/.config/Claude/claude_desktop_config.json");
  EXPECT_EQ(linux.claudeDesktop.configDir, "/home/me/.config/Claude");

  // An absolute XDG config home replaces home/.config as the parent of the desktop directory.
  auto xdg = getConfigTargets(ConfigEnv{ConfigOs::linux, "/home/me", "/xdg/conf"});
  EXPECT_EQ(xdg.claudeDesktop.configPath, "/xdg/conf/Claude/claude_desktop_config.json");
  // A relative XDG_CONFIG_HOME is invalid by the XDG rules and ignored.
  auto relativeXdg = getConfigTargets(ConfigEnv{ConfigOs::linux, "/home/me", "conf"});
  EXPECT_EQ(relativeXdg.claudeDesktop.configDir, "/home/me/.config/Claude");
}

TEST(GetConfigTargets, WithoutHomeThePathsAreRelative) {
  // With an empty home, join skips that part, so every path comes out relative and the claudeCode
  // configDir is empty.
  auto mac = getConfigTargets(ConfigEnv{ConfigOs::macos, "", ""});
  EXPECT_EQ(mac.claudeCode.configPath, ".claude.json");
  EXPECT_EQ(mac.claudeCode.configDir, "");
  EXPECT_EQ(mac.claudeDesktop.configPath, "Library/Application Support/Claude/claude_desktop_config.json");
  auto linux = getConfigTargets(ConfigEnv{ConfigOs::linux, "", ""});
  EXPECT_EQ(linux.claudeDesktop.configPath, ".config/Claude/claude_desktop_config.json");
}

// This test expects ConfigOs::linux from ConfigEnv::current, so it assumes it runs on a Linux
// host. EXPECT is used rather than ASSERT, so the restoring lines at the end still run after a
// failure.
TEST(ConfigEnvCurrent, ReadsTheEnvironmentAtTheCall) {
  const char* oldHome = std::getenv("HOME");
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  // The values are copied because a later setenv may overwrite the storage that getenv returned.
  std::optional<std::string> home = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
  std::optional<std::string> xdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
  setenv("HOME", "/tmp/someone", 1);
  setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
  ConfigEnv env = ConfigEnv::current();
  EXPECT_EQ(env.os, ConfigOs::linux);
  EXPECT_EQ(getConfigTargets(env).claudeDesktop.configPath, "/tmp/xdg/Claude/claude_desktop_config.json");
  unsetenv("HOME");
  unsetenv("XDG_CONFIG_HOME");
  // With HOME unset, the home reads as empty, and the path becomes relative as in
  // WithoutHomeThePathsAreRelative.
  EXPECT_EQ(getConfigTargets(ConfigEnv::current()).claudeCode.configPath, ".claude.json");
  if (home) setenv("HOME", home->c_str(), 1);
  if (xdg) setenv("XDG_CONFIG_HOME", xdg->c_str(), 1);
}

// The encoding is compact and keeps insertion order. The HTTP shape carries the token in a header,
// and the command shape carries it as one argument with no blank after the colon.
TEST(Entries, HaveTheAgentsShapesInKeyOrder) {
  EXPECT_EQ(encodeJson(Value(claudeCodeEntry("https://x/mcp", "tok"))),
            R"({"type":"http","url":"https://x/mcp","headers":{"Authorization":"Bearer tok"}})");
  EXPECT_EQ(encodeJson(Value(claudeDesktopEntry("https://x/mcp", "tok"))),
            R"({"command":"npx","args":["-y","mcp-remote","https://x/mcp","--header","Authorization:Bearer tok"]})");
}

TEST(DeriveInstallBase, DropsAFinalApiAndFallsBackToLoopback) {
  struct Case {
    std::optional<std::string> base;
    std::string installBase;
  } cases[] = {
      {"https://app.tolva.ai", "https://app.tolva.ai"},
      {"https://app.tolva.ai/api", "https://app.tolva.ai"},
      {"https://app.tolva.ai/api/", "https://app.tolva.ai"},
      {"https://app.tolva.ai/", "https://app.tolva.ai/"},
      {"https://app.tolva.ai/api/v1", "https://app.tolva.ai/api/v1"},
      {"https://app.tolva.ai/api//", "https://app.tolva.ai/api//"},
      {"http://localhost:3000/x/api", "http://localhost:3000/x"},
      {"httpfoo", "httpfoo"},  // begins with "http": kept as is
      {"HTTPS://app.tolva.ai", "http://127.0.0.1:8080"},
      {"app.tolva.ai", "http://127.0.0.1:8080"},
      {"", "http://127.0.0.1:8080"},
      {std::nullopt, "http://127.0.0.1:8080"},
  };
  for (const auto& c : cases) EXPECT_EQ(deriveInstallBase(c.base), c.installBase) << c.base.value_or("<none>");
  // "/mcp" is appended to the derived install base, so here the stripped "/api/" leaves no
  // trailing slash.
  EXPECT_EQ(deriveMcpUrl("https://app.tolva.ai/api/"), "https://app.tolva.ai/mcp");
  // A trailing slash that survives derivation is not collapsed, which gives the double slash.
  EXPECT_EQ(deriveMcpUrl("https://app.tolva.ai/"), "https://app.tolva.ai//mcp");
  EXPECT_EQ(deriveMcpUrl(std::nullopt), "http://127.0.0.1:8080/mcp");
}

}  // namespace
}  // namespace tolva

// The MCP install, remove and status handlers of BridgeDispatcher. They do
// their file work synchronously, so two MCP calls never overlap and each
// sees the file as the previous one left it.

#include "bridge/bridge_dispatcher.h"
#include "core/loose_values.h"
#include "mcp/mcp_installer.h"

namespace tolva {

namespace {

// Only a string yields text; numbers, null or an absent value give none.
std::optional<std::string> textOf(const Value& value) {
  if (!value.isString()) return std::nullopt;
  return value.asString();
}

// Anything but claudeCode maps to "claudeDesktop"; these keys name the entries of mcpStatus's
// "targets" map.
const char* targetKey(McpTarget target) { return target == McpTarget::claudeCode ? "claudeCode" : "claudeDesktop"; }

}  // namespace

// Created by the factory on the first MCP call and kept after that; the constructor fills in a
// default factory when none is given.
McpInstaller& BridgeDispatcher::_mcpInstaller() {
  if (!_installer) _installer = services_.installerFactory();
  return *_installer;
}

// needsConfirmation fails with the name, the path and a message chosen by the reason; noChange
// succeeds with "removed" false; written adds "removed" only for removeMcp, and "backupPath" only
// when the installer made a backup.
ValueMap BridgeDispatcher::_resultToJson(const ConfigWriteResult& result, const std::string& handlerName) {
  switch (result.status) {
    case ConfigWriteStatus::needsConfirmation:
      return ValueMap{{"ok", false},
                      {"needsConfirmation", true},
                      {"name", result.name},
                      {"path", result.path},
                      {"error", result.name + (result.reason == ConfirmationReason::nonStandardJson
                                                   ? " config uses non-standard JSON (comments or trailing "
                                                     "commas); confirm before overwriting."
                                                   : " config is not valid JSON; confirm before overwriting.")}};
    case ConfigWriteStatus::noChange:
      return ValueMap{{"ok", true}, {"name", result.name}, {"path", result.path}, {"removed", false}};
    case ConfigWriteStatus::written: {
      ValueMap envelope{{"ok", true}, {"name", result.name}, {"path", result.path}};
      if (handlerName == "removeMcp") envelope.set("removed", true);
      if (result.backupPath) envelope.set("backupPath", *result.backupPath);
      return envelope;
    }
  }
  // Reached only for a status value outside the three cases above.
  return _err(handlerName + " failed: unexpected result");
}

ValueMap BridgeDispatcher::_installMcp(const ValueMap& arguments) {
  // A non-string token counts as missing.
  std::optional<std::string> token = textOf(arguments.get("token"));
  // The token is stored as given; only an empty one is refused.
  if (!token || token->empty()) return _err("installMcp requires a non-empty \"token\"");
  std::optional<std::string> targetText = textOf(arguments.get("target"));
  std::optional<McpTarget> target = parseMcpTarget(targetText);
  if (!target) return _err("installMcp: unknown \"target\": " + *targetText);
  std::optional<std::string> serverBase = textOf(arguments.get("serverBase"));
  // An absent or unreadable "force" means false.
  bool force = looseBool(arguments.get("force")).value_or(false);
  return _resultToJson(_mcpInstaller().install(*target, force, serverBase, *token), "installMcp");
}

ValueMap BridgeDispatcher::_removeMcp(const ValueMap& arguments) {
  std::optional<std::string> targetText = textOf(arguments.get("target"));
  std::optional<McpTarget> target = parseMcpTarget(targetText);
  if (!target) return _err("removeMcp: unknown \"target\": " + *targetText);
  bool force = looseBool(arguments.get("force")).value_or(false);
  return _resultToJson(_mcpInstaller().remove(*target, force), "removeMcp");
}

// A non-empty "target" merges that target's status fields flat into the envelope beside "ok"; an
// absent or empty one reports both targets under "targets".
ValueMap BridgeDispatcher::_mcpStatus(const ValueMap& arguments) {
  std::optional<std::string> serverBase = textOf(arguments.get("serverBase"));
  std::optional<std::string> targetText = textOf(arguments.get("target"));
  if (targetText && !targetText->empty()) {
    std::optional<McpTarget> target = parseMcpTarget(targetText);
    if (!target) return _err("mcpStatus: unknown \"target\": " + *targetText);
    ValueMap envelope{{"ok", true}};
    for (const auto& [key, value] : _mcpInstaller().status(*target, serverBase).toJson()) envelope.set(key, value);
    return envelope;
  }
  ValueMap targets;
  // The optional serverBase goes to each status call as given, absent included.
  for (McpTarget target : {McpTarget::claudeCode, McpTarget::claudeDesktop})
    targets.set(targetKey(target), _mcpInstaller().status(target, serverBase).toJson());
  return ValueMap{{"ok", true}, {"targets", std::move(targets)}};
}

}  // namespace tolva

#pragma once
// BridgeDispatcher: the one table of page-bridge handlers, shared by the
// web views of every tab. Every call ends in exactly one result envelope,
// {"ok": true, ...} or {"ok": false, "error": ...}; nothing thrown ever
// reaches the page.
//
// The table in the constructor is the one list of handler names in the
// program: web views forward every call's name here, and a name that is
// not in the table answers "unknown handler: <name>". A service's handler
// function lives beside the service (badge/set_badge_handler.h, ...); the
// table binds it to its name and to the service given in BridgeServices.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/task.h"
#include "core/value.h"

namespace tolva {

class BadgeAggregator;
class McpIndicatorController;
class McpInstaller;
class NativeThemeChannel;
class NotificationService;
class ThemeController;
class UrlLauncher;
struct ConfigWriteResult;

// A handler: the call's argument map and the identifier of the tab whose
// page called; completes with the envelope.
using BridgeHandler = std::function<Task<ValueMap>(const ValueMap& arguments, const std::string& tabId)>;

struct BridgeServices {
  // Empty when the platform has no launcher: "openExternal" then answers
  // that the platform refused.
  std::shared_ptr<UrlLauncher> urlLauncher;
  // Creates the installer on the first MCP call; by default over the real
  // home directory and file system.
  std::function<std::unique_ptr<McpInstaller>()> installerFactory;
  // The services behind "showNotification", "setBadge" and "setTheme",
  // owned by the shell and outliving the dispatcher. A handler whose
  // service is absent answers "<name> failed: ... is not available".
  NotificationService* notifications = nullptr;
  BadgeAggregator* badges = nullptr;
  ThemeController* theme = nullptr;
  NativeThemeChannel* nativeTheme = nullptr;
};

class BridgeDispatcher {
 public:
  explicit BridgeDispatcher(BridgeServices services = {});
  ~BridgeDispatcher();
  BridgeDispatcher(const BridgeDispatcher&) = delete;
  BridgeDispatcher& operator=(const BridgeDispatcher&) = delete;

  // Runs the handler registered under `name` (exact, case-sensitive).
  // Never fails: errors become failure envelopes.
  Task<ValueMap> dispatch(std::string name, ValueMap arguments, std::string tabId);

  // The table's names, in table order.
  std::vector<std::string> handlerNames() const;

  // The indicator the "setMcpStatus" handler drives and the pill shows.
  McpIndicatorController& mcpIndicator() { return *indicator_; }

  // {"ok": false, "error": message}, in that order.
  static ValueMap _err(const std::string& message);
  static ValueMap _resultToJson(const ConfigWriteResult& result, const std::string& handlerName);

 private:
  Task<ValueMap> _openExternal(ValueMap arguments);
  ValueMap _installMcp(const ValueMap& arguments);
  ValueMap _removeMcp(const ValueMap& arguments);
  ValueMap _mcpStatus(const ValueMap& arguments);
  ValueMap _setMcpStatus(const ValueMap& arguments);
  McpInstaller& _mcpInstaller();

  BridgeServices services_;
  std::unique_ptr<McpInstaller> _installer;
  std::unique_ptr<McpIndicatorController> indicator_;
  std::vector<std::pair<std::string, BridgeHandler>> handlers_;
};

}  // namespace tolva

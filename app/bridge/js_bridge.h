#pragma once
// Binds the page bridge to one tab's web view.
//
// Who can reach the handlers: only the top-frame document of the tab, and
// only while its origin equals the origin of the current server base. The
// web view plug-in injects the page-side `window.tolva` only into such
// documents (see bridge_scripts.h); this file checks the web view's current
// URL once more before every dispatch, so a call from any other page gets a
// failure envelope instead of reaching a handler.

#include <functional>
#include <string>

#include "core/value.h"

namespace tolva {

class BridgeDispatcher;
class WebViewController;

// The page bridge's handler names, in table order.
inline constexpr const char* kBridgeHandlerNames[] = {
    "installMcp",       "removeMcp", "mcpStatus",    "setMcpStatus",
    "showNotification", "setBadge",  "openExternal", "setTheme",
};

// The current server base URL (the page's trusted origin is its origin).
using TrustedBase = std::function<std::string()>;

// The first argument's entries when it is a map, else an empty map; later
// arguments are ignored.
ValueMap normalizeBridgeArgs(const ValueList& arguments);

// Registers the eight handlers on the web view, each bound to `dispatcher`
// and to `tabId`. `dispatcher` must outlive the web view.
void registerBridgeHandlers(WebViewController& controller, BridgeDispatcher& dispatcher, const std::string& tabId,
                            TrustedBase trustedBase);

}  // namespace tolva

#include "bridge/js_bridge.h"

#include "bridge/bridge_dispatcher.h"
#include "bridge/web_origin.h"
#include "tabs/web_view.h"

namespace tolva {

namespace {

bool isTrustedPage(const WebViewController& controller, const TrustedBase& trustedBase) {
  std::optional<std::string> current = controller.currentUrl();
  return current && isSameWebOrigin(*current, trustedBase());
}

// A free coroutine taking everything by value: the handler's closure may be
// gone by the time a waited-for handler resumes.
Task<Value> relay(BridgeDispatcher& dispatcher, std::string name, ValueMap arguments, std::string tabId) {
  co_return Value(co_await dispatcher.dispatch(std::move(name), std::move(arguments), std::move(tabId)));
}

}  // namespace

ValueMap normalizeBridgeArgs(const ValueList& arguments) {
  if (arguments.empty() || !arguments.front().isMap()) return ValueMap();
  return arguments.front().asMap();
}

void registerBridgeHandlers(WebViewController& controller, BridgeDispatcher& dispatcher, const std::string& tabId,
                            TrustedBase trustedBase) {
  for (const char* name : kBridgeHandlerNames) {
    controller.addScriptHandler(
        name, [&controller, &dispatcher, tabId, trustedBase, name = std::string(name)](ValueList arguments) {
          if (!isTrustedPage(controller, trustedBase))
            return readyTask(Value(BridgeDispatcher::_err(
                name + " refused: the page bridge only answers pages of the server's own origin")));
          return relay(dispatcher, name, normalizeBridgeArgs(arguments), tabId);
        });
  }
}

}  // namespace tolva

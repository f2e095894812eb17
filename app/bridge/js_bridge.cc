#include "bridge/js_bridge.h"

#include "bridge/bridge_dispatcher.h"
#include "webview/web_view.h"

namespace tolva {

namespace {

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

void registerBridgeHandlers(WebViewController& controller, BridgeDispatcher& dispatcher, const std::string& tabId) {
  controller.setScriptHandler([&dispatcher, tabId](std::string name, ValueList arguments) {
    return relay(dispatcher, std::move(name), normalizeBridgeArgs(arguments), tabId);
  });
}

}  // namespace tolva

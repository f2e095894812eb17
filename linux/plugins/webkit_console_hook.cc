/*
 * Passes console messages from the trusted pages on to the receiver. The native handler is
 * registered first, and the scripts are installed only if that worked. onMessage then checks each
 * message's shape and that the view still shows a trusted page before passing the level and the
 * text on.
 */
#include "plugins/webkit_console_hook.h"

#include "bridge/bridge_scripts.h"

namespace tolva {

namespace {

// Gives an empty string when the property is missing or is not a string.
std::string stringProperty(JSCValue* object, const char* name) {
  g_autoptr(JSCValue) value = jsc_value_object_get_property(object, name);
  std::string result;
  if (jsc_value_is_string(value)) {
    g_autofree char* text = jsc_value_to_string(value);
    result = text ? text : "";
  }
  return result;
}

}  // namespace

WebKitConsoleHook::WebKitConsoleHook(WebKitWebView* view, TrustedBase trustedBase, Receiver receiver)
    : receiver_(std::move(receiver)),
      handler_(view, kConsoleMessageHandler, false, G_CALLBACK(onMessage), this, "console hook") {
  if (!handler_.registered()) return;
  scripts_.emplace(view, std::move(trustedBase),
                   std::vector<TrustedOriginScript>{{consolePageScript, nullptr}, {consoleRelayScript, kBridgeWorldName}});
}

void WebKitConsoleHook::onMessage(WebKitUserContentManager*, JSCValue* message, gpointer data) {
  auto* self = static_cast<WebKitConsoleHook*>(data);
  // The view may have moved on to another site since the page sent it.
  if (!jsc_value_is_object(message) || !self->scripts_->showsTrustedPage()) return;
  self->receiver_({stringProperty(message, "level"), stringProperty(message, "text")});
}

}  // namespace tolva

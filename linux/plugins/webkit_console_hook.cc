#include "plugins/webkit_console_hook.h"

#include "bridge/bridge_scripts.h"
#include "core/debug_log.h"

namespace tolva {

namespace {

std::string stringProperty(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string result;
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    result = text ? text : "";
    g_free(text);
  }
  g_object_unref(value);
  return result;
}

}  // namespace

WebKitConsoleHook::WebKitConsoleHook(WebKitWebView* view, TrustedBase trustedBase, Receiver receiver)
    : manager_(webkit_web_view_get_user_content_manager(view)), receiver_(std::move(receiver)) {
  g_object_ref(manager_);
  registered_ =
      webkit_user_content_manager_register_script_message_handler(manager_, kConsoleMessageHandler, kBridgeWorldName);
  if (!registered_) {
    debugPrint("[wv] console hook not installed: its message handler is already registered on this web view");
    return;
  }
  std::string signal = std::string("script-message-received::") + kConsoleMessageHandler;
  messageSignal_ = g_signal_connect(manager_, signal.c_str(), G_CALLBACK(onMessage), this);
  scripts_.emplace(view, std::move(trustedBase),
                   std::vector<TrustedOriginScript>{{consolePageScript, nullptr}, {consoleRelayScript, kBridgeWorldName}});
}

WebKitConsoleHook::~WebKitConsoleHook() {
  if (messageSignal_) g_signal_handler_disconnect(manager_, messageSignal_);
  scripts_.reset();
  if (registered_)
    webkit_user_content_manager_unregister_script_message_handler(manager_, kConsoleMessageHandler, kBridgeWorldName);
  g_object_unref(manager_);
}

void WebKitConsoleHook::onMessage(WebKitUserContentManager*, JSCValue* message, gpointer data) {
  auto* self = static_cast<WebKitConsoleHook*>(data);
  // The view may have moved on to another site since the page sent it.
  if (!jsc_value_is_object(message) || !self->scripts_->showsTrustedPage()) return;
  self->receiver_({stringProperty(message, "level"), stringProperty(message, "text")});
}

}  // namespace tolva

#include "plugins/webkit_script_bridge.h"

#include "bridge/bridge_scripts.h"
#include "core/debug_log.h"

namespace tolva {

namespace {

void sendReply(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
  JSCValue* value = jsc_value_new_string(context, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

// Owns the references that keep the reply possible until the handler
// finishes, however long a waited-for handler takes.
Task<void> relayAndReply(ScriptMessageRelay& relay, std::string message, WebKitScriptMessageReply* reply,
                         JSCContext* context) {
  std::string text = co_await relay.handleMessage(std::move(message));
  sendReply(reply, context, text);
  webkit_script_message_reply_unref(reply);
  g_object_unref(context);
}

}  // namespace

WebKitScriptBridge::WebKitScriptBridge(WebKitWebView* view, TrustedBase trustedBase)
    : manager_(webkit_web_view_get_user_content_manager(view)) {
  g_object_ref(manager_);
  registered_ = webkit_user_content_manager_register_script_message_handler_with_reply(
      manager_, kBridgeMessageHandler, kBridgeWorldName);
  if (!registered_) {
    debugPrint("[wv] page bridge not installed: its message handler is already registered on this web view");
    return;
  }
  std::string signal = std::string("script-message-with-reply-received::") + kBridgeMessageHandler;
  messageSignal_ = g_signal_connect(manager_, signal.c_str(), G_CALLBACK(onMessage), this);
  scripts_.emplace(view, std::move(trustedBase),
                   std::vector<TrustedOriginScript>{{bridgePageScript, nullptr}, {bridgeRelayScript, kBridgeWorldName}});
}

WebKitScriptBridge::~WebKitScriptBridge() {
  if (messageSignal_) g_signal_handler_disconnect(manager_, messageSignal_);
  scripts_.reset();
  if (registered_)
    webkit_user_content_manager_unregister_script_message_handler(manager_, kBridgeMessageHandler, kBridgeWorldName);
  g_object_unref(manager_);
}

void WebKitScriptBridge::addHandler(const std::string& name, ScriptHandler handler) {
  relay_.addHandler(name, std::move(handler));
}

gboolean WebKitScriptBridge::onMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                       gpointer data) {
  auto* self = static_cast<WebKitScriptBridge*>(data);
  JSCContext* context = jsc_value_get_context(message);
  std::string text;
  if (jsc_value_is_string(message)) {
    char* chars = jsc_value_to_string(message);
    text = chars ? chars : "";
    g_free(chars);
  }
  if (!self->scripts_->showsTrustedPage()) {
    sendReply(reply, context,
              ScriptMessageRelay::refusal(text, "the page bridge only answers pages of the server's own origin"));
    return TRUE;
  }
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  detach(relayAndReply(self->relay_, std::move(text), reply, context));
  return TRUE;
}

}  // namespace tolva

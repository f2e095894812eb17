#include "plugins/webkit_script_bridge.h"

#include "bridge/bridge_scripts.h"
#include "bridge/web_origin.h"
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
Task<void> relayAndReply(ScriptMessageRelay& relay, std::string message, std::optional<std::string> pageUrl,
                         WebKitScriptMessageReply* reply, JSCContext* context) {
  std::string text = co_await relay.handleMessage(std::move(message), std::move(pageUrl));
  sendReply(reply, context, text);
  webkit_script_message_reply_unref(reply);
  g_object_unref(context);
}

}  // namespace

WebKitScriptBridge::WebKitScriptBridge(WebKitWebView* view, TrustedBase trustedBase, ScriptHandler handler)
    : view_(view),
      manager_(webkit_web_view_get_user_content_manager(view)),
      trustedBase_(trustedBase),
      relay_(std::move(trustedBase), std::move(handler)) {
  g_object_ref(manager_);
  registered_ = webkit_user_content_manager_register_script_message_handler_with_reply(
      manager_, kBridgeMessageHandler, kBridgeWorldName);
  if (!registered_) {
    debugPrint("[wv] page bridge not installed: its message handler is already registered on this web view");
    return;
  }
  std::string signal = std::string("script-message-with-reply-received::") + kBridgeMessageHandler;
  messageSignal_ = g_signal_connect(manager_, signal.c_str(), G_CALLBACK(onMessage), this);
  loadSignal_ = g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
  refreshTrustedOrigin();
}

WebKitScriptBridge::~WebKitScriptBridge() {
  if (messageSignal_) g_signal_handler_disconnect(manager_, messageSignal_);
  if (loadSignal_) g_signal_handler_disconnect(view_, loadSignal_);
  removeScripts();
  if (registered_)
    webkit_user_content_manager_unregister_script_message_handler(manager_, kBridgeMessageHandler, kBridgeWorldName);
  g_object_unref(manager_);
}

void WebKitScriptBridge::removeScripts() {
  for (WebKitUserScript* script : scripts_) {
    webkit_user_content_manager_remove_script(manager_, script);
    webkit_user_script_unref(script);
  }
  scripts_.clear();
}

void WebKitScriptBridge::refreshTrustedOrigin() {
  if (!registered_) return;
  removeScripts();
  std::optional<std::string> origin = pageOrigin(trustedBase_());
  injectedOrigin_ = origin;
  // A server base that is not an http(s) URL has no origin a page could
  // match: no page gets the bridge.
  if (!origin) return;
  std::string page = bridgePageScript(*origin);
  std::string relay = bridgeRelayScript(*origin);
  scripts_.push_back(webkit_user_script_new(page.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  scripts_.push_back(webkit_user_script_new_for_world(relay.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorldName,
                                                      nullptr, nullptr));
  for (WebKitUserScript* script : scripts_) webkit_user_content_manager_add_script(manager_, script);
}

void WebKitScriptBridge::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<WebKitScriptBridge*>(data);
  if (event == WEBKIT_LOAD_STARTED && pageOrigin(self->trustedBase_()) != self->injectedOrigin_)
    self->refreshTrustedOrigin();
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
  const char* uri = webkit_web_view_get_uri(self->view_);
  std::optional<std::string> pageUrl = uri ? std::optional<std::string>(uri) : std::nullopt;
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  detach(relayAndReply(self->relay_, std::move(text), std::move(pageUrl), reply, context));
  return TRUE;
}

}  // namespace tolva

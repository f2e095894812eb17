#include "plugins/webkit_script_bridge.h"

#include "bridge/bridge_scripts.h"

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
      relay_(trustedBase, std::move(handler)),
      handler_(view, kBridgeMessageHandler, true, G_CALLBACK(onMessage), this, "page bridge") {
  if (!handler_.registered()) return;
  scripts_.emplace(view, std::move(trustedBase),
                   std::vector<TrustedOriginScript>{{bridgePageScript, nullptr}, {bridgeRelayScript, kBridgeWorldName}});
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
  // The relay checks the origin of the document the view shows now: the
  // message may arrive after the view has moved on to another site.
  const char* uri = webkit_web_view_get_uri(self->view_);
  std::optional<std::string> pageUrl = uri && !self->ownPageShown_ ? std::optional<std::string>(uri) : std::nullopt;
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  detach(relayAndReply(self->relay_, std::move(text), std::move(pageUrl), reply, context));
  return TRUE;
}

}  // namespace tolva

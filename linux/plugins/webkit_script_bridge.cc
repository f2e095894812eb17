#include "plugins/webkit_script_bridge.h"

#include <memory>

#include "bridge/bridge_scripts.h"
#include "gobject_ptr.h"

namespace tolva {

namespace {

struct ScriptMessageReplyUnref {
  void operator()(WebKitScriptMessageReply* reply) const { webkit_script_message_reply_unref(reply); }
};
using ScriptMessageReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ScriptMessageReplyUnref>;

void sendReply(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
  g_autoptr(JSCValue) value = jsc_value_new_string(context, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
}

// Owns the references that keep the reply possible until the handler
// finishes, however long a waited-for handler takes.
Task<void> relayAndReply(ScriptMessageRelay& relay, std::string message, std::optional<std::string> pageUrl,
                         ScriptMessageReplyPtr reply, GObjectPtr<JSCContext> context) {
  std::string text = co_await relay.handleMessage(std::move(message), std::move(pageUrl));
  sendReply(reply.get(), context.get(), text);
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
  ScriptMessageReplyPtr heldReply(webkit_script_message_reply_ref(reply));
  detach(relayAndReply(self->relay_, std::move(text), std::move(pageUrl), std::move(heldReply),
                       retainGObject(jsc_value_get_context(message))));
  return TRUE;
}

}  // namespace tolva

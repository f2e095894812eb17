/*
 * Registers one named message handler in the bridge world of a view's content manager and connects
 * a callback to its signal. The destructor undoes each step only if it took place. The manager is
 * held by its own reference, so the undo still reaches it.
 */
#include "plugins/isolated_message_handler.h"

#include <string>

#include "bridge/bridge_scripts.h"
#include "core/debug_log.h"

namespace tolva {

IsolatedMessageHandler::IsolatedMessageHandler(WebKitWebView* view, const char* name, bool withReply,
                                               GCallback callback, gpointer data, const char* what)
    : manager_(retainGObject(webkit_web_view_get_user_content_manager(view))), name_(name) {
  WebKitUserContentManager* manager = manager_.get();
  registered_ = withReply
                    ? webkit_user_content_manager_register_script_message_handler_with_reply(manager, name, kBridgeWorldName)
                    : webkit_user_content_manager_register_script_message_handler(manager, name, kBridgeWorldName);
  // A failed registration leaves both registered_ and signal_ unset, so the destructor does
  // nothing.
  if (!registered_) {
    debugPrint(std::string("[wv] ") + what + " not installed: its message handler is already registered on this web view");
    return;
  }
  // The signal detail is the handler name, so the callback hears only this handler's messages.
  std::string signal = std::string(withReply ? "script-message-with-reply-received::" : "script-message-received::") + name;
  signal_ = g_signal_connect(manager, signal.c_str(), callback, data);
}

IsolatedMessageHandler::~IsolatedMessageHandler() {
  if (signal_) g_signal_handler_disconnect(manager_.get(), signal_);
  // Only the pointer to the name was kept, so the caller's string must still be alive here.
  if (registered_) webkit_user_content_manager_unregister_script_message_handler(manager_.get(), name_, kBridgeWorldName);
}

}  // namespace tolva

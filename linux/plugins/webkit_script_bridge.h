#pragma once
// The WebKit side of the page bridge for one web view.
//
// It injects the bridge's two user scripts (see bridge/bridge_scripts.h)
// into top-frame documents of the server base's origin (see
// trusted_origin_scripts.h), registers the one native message handler in
// the bridge's isolated script world, and hands each message with the web
// view's current URI to the relay, which refuses calls from pages of any
// other origin and forwards the rest to the one script handler.
//
// The web view must have its own WebKitUserContentManager: the message
// handler can be registered only once per manager.

#include <webkit/webkit.h>

#include <optional>
#include <string>

#include "bridge/script_message_relay.h"
#include "plugins/isolated_message_handler.h"
#include "plugins/trusted_origin_scripts.h"

namespace tolva {

class WebKitScriptBridge {
 public:
  // `trustedBase` gives the current server base URL; `handler` answers
  // every call that passes the origin check.
  WebKitScriptBridge(WebKitWebView* view, TrustedBase trustedBase, ScriptHandler handler);
  WebKitScriptBridge(const WebKitScriptBridge&) = delete;
  WebKitScriptBridge& operator=(const WebKitScriptBridge&) = delete;

  // Backs WebViewController::setScriptHandler.
  void setHandler(ScriptHandler handler) { relay_.setHandler(std::move(handler)); }
  // While the client's own page is shown under a page's address, calls are
  // refused as if from another origin: that page has no use for the bridge.
  void setOwnPageShown(bool shown) { ownPageShown_ = shown; }

 private:
  static gboolean onMessage(WebKitUserContentManager* manager, JSCValue* message, WebKitScriptMessageReply* reply,
                            gpointer self);

  WebKitWebView* view_;
  ScriptMessageRelay relay_;
  IsolatedMessageHandler handler_;
  std::optional<TrustedOriginScripts> scripts_;
  bool ownPageShown_ = false;
};

}  // namespace tolva

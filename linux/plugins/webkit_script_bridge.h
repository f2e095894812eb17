#pragma once
// The WebKit side of the page bridge for one web view.
//
// It injects the bridge's two user scripts (see bridge/bridge_scripts.h)
// into top-frame documents of the server base's origin (see
// trusted_origin_scripts.h), registers the one native message handler in
// the bridge's isolated script world, and hands each call to the
// ScriptHandler registered under its name. Before
// dispatching, it checks the web view's current URI against the server
// base's origin once more; a call from any other page is refused with a
// failure envelope.
//
// The web view must have its own WebKitUserContentManager: the message
// handler can be registered only once per manager.

#include <webkit/webkit.h>

#include <optional>
#include <string>

#include "bridge/js_bridge.h"
#include "bridge/script_message_relay.h"
#include "plugins/trusted_origin_scripts.h"

namespace tolva {

class WebKitScriptBridge {
 public:
  // `trustedBase` gives the current server base URL.
  WebKitScriptBridge(WebKitWebView* view, TrustedBase trustedBase);
  ~WebKitScriptBridge();
  WebKitScriptBridge(const WebKitScriptBridge&) = delete;
  WebKitScriptBridge& operator=(const WebKitScriptBridge&) = delete;

  // Backs WebViewController::addScriptHandler.
  void addHandler(const std::string& name, ScriptHandler handler);

 private:
  static gboolean onMessage(WebKitUserContentManager* manager, JSCValue* message, WebKitScriptMessageReply* reply,
                            gpointer self);

  WebKitUserContentManager* manager_;
  ScriptMessageRelay relay_;
  std::optional<TrustedOriginScripts> scripts_;
  gulong messageSignal_ = 0;
  bool registered_ = false;
};

}  // namespace tolva

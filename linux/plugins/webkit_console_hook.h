#pragma once
// Console messages of the hosted application's own pages, for the web view
// diagnostics. WebKitGTK has no console signal in the UI process, so a
// small script wraps the page's console functions.
//
// Like the page bridge, the hook exists only in top-frame documents of the
// server base's origin: a main-world script wraps the console and sends
// each message as a DOM event carrying JSON text, and a relay in the
// bridge's isolated script world, the only world where the native handler
// is registered, passes it on. Other sites and frames can neither reach the
// handler nor fill the log through it. A page can still forge events, which
// adds no more than calling console.log itself would.

#include <webkit/webkit.h>

#include <functional>
#include <optional>

#include "bridge/js_bridge.h"
#include "plugins/isolated_message_handler.h"
#include "plugins/trusted_origin_scripts.h"
#include "webview/web_view.h"

namespace tolva {

class WebKitConsoleHook {
 public:
  using Receiver = std::function<void(const ConsoleMessage&)>;

  // `view` must have its own WebKitUserContentManager.
  WebKitConsoleHook(WebKitWebView* view, TrustedBase trustedBase, Receiver receiver);
  WebKitConsoleHook(const WebKitConsoleHook&) = delete;
  WebKitConsoleHook& operator=(const WebKitConsoleHook&) = delete;

 private:
  static void onMessage(WebKitUserContentManager* manager, JSCValue* message, gpointer self);

  Receiver receiver_;
  IsolatedMessageHandler handler_;
  std::optional<TrustedOriginScripts> scripts_;
};

}  // namespace tolva

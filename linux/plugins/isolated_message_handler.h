#pragma once
// A script message handler registered in the bridge's isolated script world
// of one web view, for as long as this object lives. The page bridge and the
// console hook both reach the native side this way: pages cannot post to a
// handler of that world directly, only the relay scripts injected there can.

#include <webkit/webkit.h>

#include "gobject_ptr.h"

namespace tolva {

class IsolatedMessageHandler {
 public:
  // Registers `name` (with a reply when `withReply`) and connects `callback`
  // with `data` to its message signal. `what` names the feature in the one
  // log line written when the view already has a handler of that name.
  IsolatedMessageHandler(WebKitWebView* view, const char* name, bool withReply, GCallback callback, gpointer data,
                         const char* what);
  ~IsolatedMessageHandler();
  IsolatedMessageHandler(const IsolatedMessageHandler&) = delete;
  IsolatedMessageHandler& operator=(const IsolatedMessageHandler&) = delete;

  bool registered() const { return registered_; }

 private:
  GObjectPtr<WebKitUserContentManager> manager_;
  const char* name_;
  gulong signal_ = 0;
  bool registered_ = false;
};

}  // namespace tolva

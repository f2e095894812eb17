#pragma once
// The wire form of the page bridge between the page and the native side.
//
// The page-side `window.tolva.callHandler(name, ...args)` sends one JSON
// text per call, {"id": <number>, "name": <text>, "args": [...]}, through
// the isolated script world to the native side, which answers with the JSON
// text {"id": <same>, "envelope": {...}}. Replies are JSON text parsed by
// the page, never script, so nothing in an envelope can run in the page.
//
// The relay is the native boundary of the bridge: it is the one place that
// checks who is calling (the origin of the page the message came from) and
// it forwards the name and arguments to one handler without a table of
// names of its own. The dispatcher behind that handler (js_bridge.h) holds
// the one table of names.

#include <cstddef>
#include <optional>
#include <string>

#include "core/task.h"
#include "webview/web_view.h"

namespace tolva {

// The largest call the native side parses. Real calls carry a token, a few
// names and a URL, well under a kilobyte; a page that sends more is
// answered with a failure before its text is parsed, so it cannot make the
// client build a value tree of its choosing from megabytes of JSON.
inline constexpr std::size_t kMaxBridgeMessageBytes = 1 << 20;

class ScriptMessageRelay {
 public:
  // `handler` must not be empty and never fails: it answers every call,
  // unknown names included, with an envelope (BridgeDispatcher does).
  ScriptMessageRelay(TrustedBase trustedBase, ScriptHandler handler);

  void setHandler(ScriptHandler handler) { handler_ = std::move(handler); }

  // Always completes with a reply, so the page's promise always settles.
  // `pageUrl` is the URL of the document the message came from; unless its
  // origin is the current server base's, the call is refused without
  // reaching the handler. A malformed message gets a failure envelope.
  Task<std::string> handleMessage(std::string message, std::optional<std::string> pageUrl);

 private:
  TrustedBase trustedBase_;
  ScriptHandler handler_;
};

}  // namespace tolva

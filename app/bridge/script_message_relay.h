#pragma once
// The wire form of the page bridge between the page and the native side.
//
// The page-side `window.tolva.callHandler(name, ...args)` sends one JSON
// text per call, {"id": <number>, "name": <text>, "args": [...]}, through
// the isolated script world to the native side, which answers with the JSON
// text {"id": <same>, "envelope": {...}}. Replies are JSON text parsed by
// the page, never script, so nothing in an envelope can run in the page.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/task.h"
#include "tabs/web_view.h"

namespace tolva {

// The largest call the native side parses. Real calls carry a token, a few
// names and a URL, well under a kilobyte; a page that sends more is
// answered with a failure before its text is parsed, so it cannot make the
// client build a value tree of its choosing from megabytes of JSON.
inline constexpr std::size_t kMaxBridgeMessageBytes = 1 << 20;

class ScriptMessageRelay {
 public:
  // Replaces a handler of the same name.
  void addHandler(std::string name, ScriptHandler handler);
  bool hasHandler(const std::string& name) const;

  // Always completes with a reply; a malformed or oversized message or an
  // unknown name gets a failure envelope, so the page's promise always
  // settles.
  Task<std::string> handleMessage(std::string message);

  // The reply to `message` when the native side refuses to handle it.
  static std::string refusal(const std::string& message, const std::string& error);

 private:
  std::vector<std::pair<std::string, ScriptHandler>> handlers_;
};

}  // namespace tolva

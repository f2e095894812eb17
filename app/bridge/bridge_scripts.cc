#include "bridge/bridge_scripts.h"

#include "bridge/json_codec.h"

namespace tolva {

namespace {

std::string jsString(const std::string& text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

std::string replaceAll(std::string text, const std::string& marker, const std::string& value) {
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
    text.replace(at, marker.size(), value);
  return text;
}

std::string fill(std::string source, const std::string& origin) {
  source = replaceAll(std::move(source), "@ORIGIN@", jsString(origin));
  source = replaceAll(std::move(source), "@CALL@", jsString(kBridgeCallEvent));
  source = replaceAll(std::move(source), "@REPLY@", jsString(kBridgeReplyEvent));
  return replaceAll(std::move(source), "@HANDLER@", kBridgeMessageHandler);
}

constexpr const char* kPageScript = R"JS((function () {
  'use strict';
  if (window.top !== window || location.origin !== @ORIGIN@) return;
  if (window.tolva) return;
  const pending = new Map();
  let lastId = 0;
  document.addEventListener(@REPLY@, function (event) {
    if (typeof event.detail !== 'string') return;
    let reply;
    try { reply = JSON.parse(event.detail); } catch (e) { return; }
    const resolve = reply && pending.get(reply.id);
    if (!resolve) return;
    pending.delete(reply.id);
    resolve(reply.envelope);
  });
  function callHandler(name) {
    const args = Array.prototype.slice.call(arguments, 1);
    return new Promise(function (resolve) {
      const id = ++lastId;
      let text;
      try {
        text = JSON.stringify({ id: id, name: String(name), args: args });
      } catch (e) {
        resolve({ ok: false, error: String(name) + ' failed: arguments are not JSON: ' + e.message });
        return;
      }
      pending.set(id, resolve);
      document.dispatchEvent(new CustomEvent(@CALL@, { detail: text }));
    });
  }
  Object.defineProperty(window, 'tolva', {
    value: Object.freeze({ callHandler: callHandler }),
    enumerable: false, configurable: false, writable: false,
  });
})();
)JS";

constexpr const char* kRelayScript = R"JS((function () {
  'use strict';
  if (window.top !== window || location.origin !== @ORIGIN@) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.@HANDLER@;
  if (!handler) return;
  function answer(text) {
    document.dispatchEvent(new CustomEvent(@REPLY@, { detail: text }));
  }
  document.addEventListener(@CALL@, function (event) {
    const text = event.detail;
    if (typeof text !== 'string') return;
    handler.postMessage(text).then(answer, function (error) {
      // Only this rare path needs the call's id, so only it parses the text.
      let id = null;
      try { id = JSON.parse(text).id; } catch (e) { return; }
      answer(JSON.stringify({ id: id, envelope: { ok: false, error: String(error) } }));
    });
  });
})();
)JS";

}  // namespace

std::string bridgePageScript(const std::string& trustedPageOrigin) { return fill(kPageScript, trustedPageOrigin); }

std::string bridgeRelayScript(const std::string& trustedPageOrigin) { return fill(kRelayScript, trustedPageOrigin); }

}  // namespace tolva

/*
 * Builds the bridge and console user scripts by filling markers in fixed JavaScript templates with
 * the trusted origin, the event names, the handler names and the console length limit. Each public
 * builder passes one template through fill, which replaces every occurrence of each marker. The
 * page and relay scripts never share variables; they talk only through CustomEvents on document
 * whose detail is JSON text. Calls go out on the call event, and replies come back on the reply
 * event, matched by a numeric id.
 */
#include "bridge/bridge_scripts.h"

#include "core/json.h"
#include "diagnostics/webview_diagnostics.h"

namespace tolva {

namespace {

// JSON string escaping, quotes included, also yields a valid JavaScript string literal, so the
// filled scripts can compare location.origin against it directly.
std::string jsString(const std::string& text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

// The search resumes after the inserted value, so a value that itself contains the marker is not
// expanded again and the loop ends; "@A@@A@" with value "x@A@" gives "x@A@x@A@".
std::string replaceAll(std::string text, const std::string& marker, const std::string& value) {
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
    text.replace(at, marker.size(), value);
  return text;
}

// The origin and event names go in quoted, while the handler names and the limit go in bare, since
// they appear as a property name and a number.
std::string fill(std::string source, const std::string& origin) {
  source = replaceAll(std::move(source), "@ORIGIN@", jsString(origin));
  source = replaceAll(std::move(source), "@CALL@", jsString(kBridgeCallEvent));
  source = replaceAll(std::move(source), "@REPLY@", jsString(kBridgeReplyEvent));
  source = replaceAll(std::move(source), "@CONSOLE@", jsString(kConsoleEvent));
  // "@CONSOLE@" cannot match inside "@CONSOLE_HANDLER@", so these two replacements work in either
  // order.
  source = replaceAll(std::move(source), "@CONSOLE_HANDLER@", kConsoleMessageHandler);
  // The console hook's first cut, in the page: a page logging megabytes
  // does not send them across only to have them cut by the diagnostics.
  source = replaceAll(std::move(source), "@MAX@", std::to_string(kMaxDiagnosticLineBytes));
  return replaceAll(std::move(source), "@HANDLER@", kBridgeMessageHandler);
}

// Page world: it quits outside the top frame or the trusted origin, and when window.tolva already
// exists. Each call takes the next id and parks its resolver in pending until a reply with that id
// arrives, while replies that are not strings, not JSON or carry an unknown id are dropped.
// Arguments JSON.stringify rejects resolve at once with a failure envelope and send nothing. The
// promise only ever resolves. window.tolva is frozen and non-writable, so the page cannot swap
// callHandler.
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

// Isolated world: it quits when the native handler is missing there. Call text goes to postMessage
// unparsed and the native reply text is returned as the reply event's detail. Only a rejected post
// builds a failure reply, and it gives up when the call text is not JSON.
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

// Runs in the page's own world: wraps the console functions.
constexpr const char* kConsolePageScript = R"JS((function () {
  'use strict';
  if (window.top !== window || location.origin !== @ORIGIN@) return;
  const levels = { log: 'LOG', info: 'LOG', warn: 'WARNING', error: 'ERROR', debug: 'DEBUG' };
  for (const [name, level] of Object.entries(levels)) {
    const original = console[name];
    console[name] = function (...args) {
      try {
        const text = args.map((a) => {
          if (typeof a === 'string') return a;
          try { return JSON.stringify(a); } catch (e) { return String(a); }
        }).join(' ');
        const detail = JSON.stringify({ level: level, text: text.slice(0, @MAX@) });
        document.dispatchEvent(new CustomEvent(@CONSOLE@, { detail: detail }));
      } catch (e) {}
      return original.apply(this, args);
    };
  }
})();
)JS";

// Runs in the bridge's isolated world, where the native handler lives.
constexpr const char* kConsoleRelayScript = R"JS((function () {
  'use strict';
  if (window.top !== window || location.origin !== @ORIGIN@) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.@CONSOLE_HANDLER@;
  if (!handler) return;
  document.addEventListener(@CONSOLE@, function (event) {
    if (typeof event.detail !== 'string') return;
    let message;
    try { message = JSON.parse(event.detail); } catch (e) { return; }
    if (!message || typeof message.level !== 'string' || typeof message.text !== 'string') return;
    handler.postMessage({ level: message.level.slice(0, 16), text: message.text.slice(0, @MAX@) });
  });
})();
)JS";

}  // namespace

std::string bridgePageScript(const std::string& trustedPageOrigin) { return fill(kPageScript, trustedPageOrigin); }

std::string bridgeRelayScript(const std::string& trustedPageOrigin) { return fill(kRelayScript, trustedPageOrigin); }

// The wrapper joins its arguments (strings as they are, others through JSON.stringify, else
// String), slices the text to the limit, and always calls the original console function, even when
// sending throws.
std::string consolePageScript(const std::string& trustedPageOrigin) {
  return fill(kConsolePageScript, trustedPageOrigin);
}

// The relay checks the shape and slices again because any page script can dispatch console events
// itself; it posts an object, not JSON text.
std::string consoleRelayScript(const std::string& trustedPageOrigin) {
  return fill(kConsoleRelayScript, trustedPageOrigin);
}

}  // namespace tolva

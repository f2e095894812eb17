#pragma once
// The two user scripts that carry page-bridge calls, for a web view plug-in
// to inject at document start into top-frame documents only.
//
//  - The page script runs in the page's own (main) world and defines
//    `window.tolva.callHandler(name, ...args)`, which returns a Promise of
//    the result envelope. It holds no privilege: it only dispatches DOM
//    events carrying JSON text.
//  - The relay script runs in the isolated world kBridgeWorldName, the only
//    world in which the native message handler kBridgeMessageHandler is
//    registered, so page scripts (and frames of other origins) cannot post
//    to it directly. It forwards the page's call events to the native side
//    and the replies back as events.
//
// Both scripts do nothing unless they run in the top frame of a document
// whose origin is `trustedPageOrigin` (as `location.origin` spells it).

#include <string>

namespace tolva {

inline constexpr const char* kBridgeWorldName = "tolva-bridge";
inline constexpr const char* kBridgeMessageHandler = "tolvaBridge";
inline constexpr const char* kBridgeCallEvent = "tolva-bridge-call";
inline constexpr const char* kBridgeReplyEvent = "tolva-bridge-reply";
inline constexpr const char* kConsoleEvent = "tolva-console";
inline constexpr const char* kConsoleMessageHandler = "tolvaConsole";

std::string bridgePageScript(const std::string& trustedPageOrigin);
std::string bridgeRelayScript(const std::string& trustedPageOrigin);

// The console hook for the web view diagnostics, in the same two parts and
// under the same conditions: the page script wraps the console functions
// and sends each message as a kConsoleEvent carrying JSON text
// {"level", "text"}; the relay script, in kBridgeWorldName, posts it to the
// native handler kConsoleMessageHandler (no reply).
std::string consolePageScript(const std::string& trustedPageOrigin);
std::string consoleRelayScript(const std::string& trustedPageOrigin);

}  // namespace tolva

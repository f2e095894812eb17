#pragma once
// Binds the page bridge to one tab's web view.
//
// Who can reach the handlers: only the top-frame document of the tab, and
// only while its origin equals the origin of the current server base. The
// web view plug-in injects the page-side `window.tolva` only into such
// documents (see bridge_scripts.h), and the relay at the native boundary
// (script_message_relay.h) checks the origin of the calling page once more
// before anything here runs.
//
// The names live in one place, the dispatcher's table: the web view hands
// every call's name through, and the dispatcher answers names outside its
// table with "unknown handler: <name>".

#include <string>

#include "core/value.h"

namespace tolva {

class BridgeDispatcher;
class WebViewController;

// The first argument's entries when it is a map, else an empty map; later
// arguments are ignored.
ValueMap normalizeBridgeArgs(const ValueList& arguments);

// Routes the web view's bridge calls to `dispatcher`, each with its
// normalised arguments and `tabId`. `dispatcher` must outlive the web view.
void registerBridgeHandlers(WebViewController& controller, BridgeDispatcher& dispatcher, const std::string& tabId);

}  // namespace tolva

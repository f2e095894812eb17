#pragma once
// A tab's web view shows web pages only. A navigation to another scheme
// ("mailto:", "tel:", an application's own scheme) would replace the page
// with the engine's error, so it is refused and, when the user asked for it
// (a click, not a script on its own), handed to the desktop's handler for
// that scheme through the URL launcher. The page stays as it was.

#include <webkit/webkit.h>

#include <memory>

#include "bridge/url_launcher.h"

namespace tolva {

// Runs for the view's "decide-policy"; true when it decided (refused the
// navigation), false to leave the decision to the engine. `launcher` may be
// null: the navigation is then refused and logged.
bool handOverExternalScheme(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                            const std::shared_ptr<UrlLauncher>& launcher);

// Runs for the view's "create" (a page's window.open): true when the window
// would show another scheme, which is then handed over as above and no
// window opens; false for addresses a web view loads itself.
bool handOverExternalWindow(WebKitNavigationAction* action, const std::shared_ptr<UrlLauncher>& launcher);

}  // namespace tolva

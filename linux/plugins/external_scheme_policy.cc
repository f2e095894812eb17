#include "plugins/external_scheme_policy.h"

#include <string>

#include "core/debug_log.h"
#include "tabs/external_scheme.h"

namespace tolva {
namespace {

// The launcher is shared so that it outlives the launch whatever happens
// to the view that asked for it.
Task<void> launchExternal(std::shared_ptr<UrlLauncher> launcher, std::string uri) {
  bool launched = false;
  try {
    launched = co_await launcher->launch(uri);
  } catch (...) {
    launched = false;
  }
  debugPrint(externalSchemeLogLine(uri, launched));
}

}  // namespace

bool handOverExternalScheme(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                            const std::shared_ptr<UrlLauncher>& launcher) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return false;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (!handOverExternalWindow(action, launcher)) return false;
  webkit_policy_decision_ignore(decision);
  return true;
}

bool handOverExternalWindow(WebKitNavigationAction* action, const std::shared_ptr<UrlLauncher>& launcher) {
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!uri || !*uri || loadsInWebView(uri)) return false;
  // A script address belongs to no other application; the window routing
  // declines it.
  if (g_strcmp0(g_uri_peek_scheme(uri), "javascript") == 0) return false;
  // A page must not start other applications by itself, as browsers do not.
  if (!webkit_navigation_action_is_user_gesture(action) || !launcher) {
    debugPrint(externalSchemeLogLine(uri, false));
    return true;
  }
  detach(launchExternal(launcher, uri));
  return true;
}

}  // namespace tolva

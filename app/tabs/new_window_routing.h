#pragma once
// Where a page's request to open a window goes: external sign-in pages
// (and requests without a usable host) stay inside the application in the
// sign-in popup, so the flow runs in the window the page opened and can
// report back to it; everything else becomes a new tab.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/task.h"
#include "webview/web_view.h"

namespace tolva {

enum class NewWindowRoute { authPopup, newTab };

// Google's account sign-in hosts (global and UK), the video service's
// account host, the OAuth 2.0 token service and the two hosts that serve
// Google's browser client libraries. Subdomains count as well.
inline constexpr std::array<std::string_view, 6> kSignInHosts = {
    "accounts.google.com", "accounts.google.co.uk", "accounts.youtube.com",
    "oauth2.googleapis.com", "apis.google.com", "content.googleapis.com",
};

// True for an absent URL, a URL without a host (such as about:blank) and a
// URL whose host, in lower case, is a sign-in host or one of its
// subdomains. The scheme and the port are not looked at.
bool isAuthPopupUrl(const std::optional<std::string>& url);

NewWindowRoute routeForCreateWindowUrl(const std::optional<std::string>& url);

// The sign-in popup's window title: "Sign in – " and the host of the page
// it shows, so the user sees who asks for the password; "Sign in" alone
// while there is no host (a blank page).
inline constexpr const char* kSignInTitle = "Sign in";
std::string signInPopupTitle(const std::optional<std::string>& url);
// That host in lower case, or empty.
std::string signInPopupHost(const std::optional<std::string>& url);

// What the page lends the window-open handler.
struct CreateWindowSeams {
  // False once the page has left the user interface.
  std::function<bool()> isMounted;
  // Shows the sign-in popup for the request and completes when it closed.
  // It must create the popup's web view before its first suspension: the
  // opened window can only be adopted while the engine's request is open.
  std::function<Task<bool>(const CreateWindowRequest&)> showSignInPopup;
  // Adds a tab with the URL (next to the opener's tab) and makes it active.
  std::function<void(const std::string& url)> addTabWithUrl;
};

// The page's handler for a window-open request: true when handled, false
// when declined because the page is gone or because a request routed to a
// new tab is not for an http(s) URL (a tab never runs a javascript: or
// loads a file: URL on a page's word).
Task<bool> handleCreateWindow(CreateWindowRequest request, CreateWindowSeams seams);

}  // namespace tolva

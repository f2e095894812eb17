#pragma once
// Where a clicked notification leads.

#include <optional>
#include <string>

namespace tolva {

class WebViewController;

// The URL to load for a clicked notification's `target`. Only web pages
// load in a tab:
//  - an absent or empty target gives none;
//  - a URL with a scheme gives itself when the scheme is http or https,
//    and none for any other (javascript:, file:, data: ...);
//  - anything else is a URL reference resolved against `baseUrl`, as a
//    link on the base's page would be: "/specs/1" under
//    "https://app.tolva.ai/" gives "https://app.tolva.ai/specs/1". A
//    reference cannot move the host ("@evil.example/x" and
//    ".evil.example/x" stay paths on the base's host, and one that would
//    leave the base's origin, such as "//evil.example/x", gives none), and
//    a base that is not an http(s) URL gives none.
std::optional<std::string> notificationTargetUrl(const std::string& baseUrl,
                                                 const std::optional<std::string>& target);

// Loads a clicked notification's target URL in `activeController` without
// waiting (the shell brings the window forward itself, see
// ShellServices::onNotificationClicked). With no web view yet (null) the click is dropped; a target that
// gives no URL is dropped with a "[notifications]" line.
void openNotificationTarget(WebViewController* activeController, const std::string& baseUrl,
                            const std::optional<std::string>& target);

}  // namespace tolva

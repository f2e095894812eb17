#pragma once
// Where a clicked notification leads.

#include <optional>
#include <string>

namespace tolva {

class WebViewController;

// The URL to load for a clicked notification's `target`: none for an absent
// or empty target; the target itself when it is a URL with a scheme;
// otherwise `baseUrl` followed by the target, joined as plain text with no
// separator added (so a base ending in "/" and a target starting with "/"
// give two slashes, exactly as the page's own links would).
std::optional<std::string> notificationTargetUrl(const std::string& baseUrl,
                                                 const std::optional<std::string>& target);

// The web shell page's reaction to a clicked notification: loads the
// target's URL in `activeController` without waiting and without raising the
// window. With no web view yet (null) the click is dropped.
void openNotificationTarget(WebViewController* activeController, const std::string& baseUrl,
                            const std::optional<std::string>& target);

}  // namespace tolva

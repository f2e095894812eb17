#pragma once
// Where a clicked notification leads.

#include <optional>
#include <string>

namespace tolva {

// The URL to load for a clicked notification's `target`: none for an absent
// or empty target; the target itself when it is a URL with a scheme;
// otherwise `baseUrl` followed by the target, joined as plain text with no
// separator added (so a base ending in "/" and a target starting with "/"
// give two slashes, exactly as the page's own links would).
std::optional<std::string> notificationTargetUrl(const std::string& baseUrl,
                                                 const std::optional<std::string>& target);

}  // namespace tolva

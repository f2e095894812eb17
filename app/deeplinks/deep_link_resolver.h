#pragma once
// Translates a link of the application's own "tolva" scheme into a page URL
// under the server base: tolva://specs/abc?x=1#top and tolva:///specs/abc
// both name the page path /specs/abc.

#include <optional>
#include <string>

namespace tolva {

inline constexpr const char* kDeepLinkScheme = "tolva";

// The page URL for `link` under `base`, or nothing when `link` does not
// parse, is of another scheme or names no non-empty path segment.
//
// The link's host (lower case) and its path segments, empty ones dropped,
// become the whole path of the result; the base's own path is dropped.
// The link's query replaces the base's when the link has one, even an
// empty one; its fragment replaces the base's only when not empty.
// Scheme, host and port come from the base.
//
// Throws std::invalid_argument when `base` is not an absolute URL.
std::optional<std::string> resolveTolvaDeepLink(const std::string& link, const std::string& base);

}  // namespace tolva

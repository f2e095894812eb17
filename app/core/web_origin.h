#pragma once

#include <optional>
#include <string_view>
#include <string>

namespace tolva {

// The origin of an http or https URL as "scheme://host:port", with scheme
// and host lower-cased and the default port filled in, so that two URLs
// compare equal exactly when the browser would call them same-origin.
// None for any other scheme and for text that is not a URL: such pages
// have no origin the bridge could trust.
std::optional<std::string> webOrigin(std::string_view url);

// The same origin in the form pages see it as `location.origin` (default
// ports omitted).
std::optional<std::string> pageOrigin(std::string_view url);

bool isSameWebOrigin(std::string_view first, std::string_view second);

// True when `url` starts with the scheme http or https, in any case: the
// only URLs a tab loads on a page's word (a notification's target, a
// window the page opens).
bool isWebUrl(std::string_view url);

}  // namespace tolva

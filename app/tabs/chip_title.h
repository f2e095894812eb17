#pragma once
// The text a tab's chip shows.

#include <string>
#include <string_view>

#include "tabs/tab_entry.h"

namespace tolva {

// While the tab shows one of the client's own pages, that page's word
// ("Page not available", "This page stopped"); otherwise the last title
// its page reported, or, for a page that reported none, the host of its
// URL ("" when the URL has none).
std::string chipTitle(const TabEntry& entry);

// The host of an absolute URL, lower-cased, without user information or
// port; "" when there is none.
std::string urlHost(std::string_view url);

}  // namespace tolva

#pragma once
// Which tab URLs show a spec page of the hosted application. The tab chip
// offers to copy such a URL so that it can be pasted into a coding agent.

#include <optional>
#include <string>

#include "tabs/tab_entry.h"

namespace tolva {

// True when the URL's path starts with /<team>/<project>/specs/<something>.
// The match is case-sensitive; query and fragment are not looked at. The
// home page (base + "/specs") is deliberately not a spec URL.
bool isSpecUrl(const std::string& url);

// The entry's whole URL (query and fragment included) when it is a spec URL.
std::optional<std::string> copyableSpecUrl(const TabEntry& entry);

}  // namespace tolva

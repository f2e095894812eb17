#pragma once
// What the server base dialog accepts: after trimming, an absolute http or
// https URL with a host. Anything else would only break every tab at the
// next load (the home page is the base followed by "/specs").

#include <optional>
#include <string>

namespace tolva {

// Why `text` cannot be saved as the server base, in words for the user, or
// nothing when it can.
std::optional<std::string> serverBaseProblem(const std::string& text);

}  // namespace tolva

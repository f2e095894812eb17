#pragma once

#include <string>

namespace tolva {

// `text` without white space (space, tab, line breaks, form feed, vertical
// tab) at either end.
std::string trimWhitespace(const std::string& text);

}  // namespace tolva

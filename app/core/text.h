#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolva {

// `text` without white space (space, tab, line breaks, form feed, vertical
// tab) at either end.
std::string trimWhitespace(const std::string& text);

// At most `maxBytes` bytes of `text`, cut before a UTF-8 sequence that would
// not fit whole, so a cut never leaves half a character behind.
std::string_view truncateUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace tolva

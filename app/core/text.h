#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolva {

// UTF-8 `text` without white space at either end, as the web app's own
// trim() removes it: Unicode White_Space (ASCII blanks, U+0085, U+00A0,
// U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) and the
// byte order mark U+FEFF. Bytes that are not valid UTF-8 are kept.
std::string trimWhitespace(std::string_view text);

// At most `maxBytes` bytes of `text`, cut before a UTF-8 sequence that would
// not fit whole, so a cut never leaves half a character behind.
std::string_view truncateUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace tolva

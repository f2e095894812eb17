#include "core/text.h"

namespace tolva {

namespace {

// The white space characters above U+007F, spelled in UTF-8. Every one is a
// whole sequence starting with a lead byte, so matching one at either end of
// valid UTF-8 never splits a character.
constexpr std::string_view kWideBlanks[] = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029",
    "\u202F", "\u205F", "\u3000", "\uFEFF",
};

bool isAsciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The length of the white space character that `text` starts with, or 0.
std::size_t blankPrefix(std::string_view text) {
  if (!text.empty() && isAsciiBlank(text.front())) return 1;
  for (std::string_view blank : kWideBlanks) {
    if (text.starts_with(blank)) return blank.size();
  }
  return 0;
}

// The length of the white space character that `text` ends with, or 0.
std::size_t blankSuffix(std::string_view text) {
  if (!text.empty() && isAsciiBlank(text.back())) return 1;
  for (std::string_view blank : kWideBlanks) {
    if (text.ends_with(blank)) return blank.size();
  }
  return 0;
}

}  // namespace

std::string trimWhitespace(std::string_view text) {
  while (std::size_t n = blankPrefix(text)) text.remove_prefix(n);
  while (std::size_t n = blankSuffix(text)) text.remove_suffix(n);
  return std::string(text);
}

std::string_view truncateUtf8(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  // Back up over continuation bytes (10xxxxxx) to the start of the
  // character that the limit cuts through.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace tolva

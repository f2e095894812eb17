#include "core/text.h"

#include <gtest/gtest.h>

#include <string>

namespace tolva {
namespace {

TEST(Text, TrimWhitespace) {
  struct Case {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {" \t\n\v\f\r both ends \r\n", "both ends"},
      {"inner  \u00A0 space", "inner  \u00A0 space"},
      {"\u00A0\u0085nbsp and next line\u00A0", "nbsp and next line"},
      {"\u1680\u2000\u2005\u200A wide \u2028\u2029\u202F\u205F\u3000", "wide"},
      {"\uFEFFbyte order mark\uFEFF", "byte order mark"},
      {"\u3000\uFEFF \u2003", ""},
      // Look-alikes that are not white space stay: zero width space, word
      // joiner, Mongolian vowel separator, and U+2000's neighbours.
      {"\u200Bzw\u2060", "\u200Bzw\u2060"},
      {"\u180Emvs\u180E", "\u180Emvs\u180E"},
      {"\u1FFFx\u200B", "\u1FFFx\u200B"},
      // Not UTF-8: stray bytes are kept, only whole blanks go.
      {" \xC2 \xA0 ", "\xC2 \xA0"},
      {"\xE2\x80 x \x80\x80", "\xE2\x80 x \x80\x80"},
      {std::string("\0 nul \0", 7), std::string("\0 nul \0", 7)},
  };
  for (const auto& c : cases) EXPECT_EQ(trimWhitespace(c.text), c.trimmed) << '"' << c.text << '"';
}

TEST(Text, TruncateUtf8KeepsWholeCharacters) {
  EXPECT_EQ(truncateUtf8("abc", 5), "abc");
  EXPECT_EQ(truncateUtf8("a\u00E9b", 2), "a");
  EXPECT_EQ(truncateUtf8("a\u00E9b", 3), "a\u00E9");
  EXPECT_EQ(truncateUtf8("\u20AC", 2), "");
}

}  // namespace
}  // namespace tolva

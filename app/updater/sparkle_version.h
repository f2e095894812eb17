#pragma once
// Version ordering as the appcast updaters of this family order versions, so
// that the feed's publishers get the order they test against elsewhere.
//
// A version is cut at its first "-" ("1.5.5-335d3e2" is "1.5.5": build and
// commit suffixes do not take part). The rest splits into parts: runs of
// digits, runs of letters, and one part per separator character: ".",
// whitespace and punctuation such as "(" or "_". Symbols such as "+" and
// characters outside ASCII count as letters.
//
// Before comparing, the leading numbers and periods of the shorter of the two
// are padded with ".0" to the length of the other's, so "1.0" == "1.0.0" and
// "1.2" is compared with "1.2.0rc1" as "1.2.0".
//
// Parts are then compared pairwise: numbers by value, letters as text, any
// two separators as equal. A number or a separator beats letters ("1.0" >
// "1.0b1"); a number beats a separator. When one version runs out, the next
// part of the longer one decides: letters make it older ("1.2.0rc1" < "1.2"),
// anything else newer ("1.0 (1235)" > "1.0").

#include <string_view>

namespace tolva {

// Negative when `a` is older than `b`, zero when equal, positive when newer.
int compareSparkleVersions(std::string_view a, std::string_view b);

}  // namespace tolva

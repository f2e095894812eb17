#pragma once
// Version ordering as the appcast updaters of this family order versions.
//
// A version splits into runs of digits, runs of letters, single periods and
// runs of other separators. Runs are compared pairwise: numbers by value,
// letters as text; a number or period beats letters ("1.0" > "1.0b1"), a
// number beats a period. When one version runs out, further letters make
// the longer one older ("1.0b" < "1.0"), further numbers make it newer
// ("1.0.1" > "1.0"), except that trailing ".0" parts count for nothing
// ("1.0" == "1.0.0"). Anything from the first "-" on is ignored, so build
// suffixes such as "1.2.0-456" do not take part.

#include <string_view>

namespace tolva {

// Negative when `a` is older than `b`, zero when equal, positive when newer.
int compareSparkleVersions(std::string_view a, std::string_view b);

}  // namespace tolva

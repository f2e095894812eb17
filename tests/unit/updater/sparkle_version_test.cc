#include "updater/sparkle_version.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

struct Case {
  const char* older;
  const char* newer;
};

// Each pair is checked both ways round, so the order is also antisymmetric.
TEST(SparkleVersion, OrdersVersionsAsTheAppcastUpdatersDo) {
  const Case ordered[] = {
      {"1.0", "1.1"},
      {"1.1", "2.0"},
      {"1.2.3", "1.2.10"},          // numbers by value, not as text
      {"2.0", "10.0"},
      {"0.0.1", "0.1"},
      {"0.1", "0.1.2"},
      {"1.0", "1.0.1"},
      {"0.9.9", "1.0"},
      {"1.2.3", "1.2.3.1"},
      {"99999999999999999999", "100000000000000000000"},  // beyond 64 bits
      {"201210251627", "201211051041"},
      // Pre-releases: letters after the numbers make a version older.
      {"1.2.0rc1", "1.2"},          // padded to "1.2.0", then "rc" loses
      {"1.0a1", "1.0"},
      {"1.0b1", "1.0"},
      {"1.0rc", "1.0"},
      {"1.0b", "1.0"},
      {"1.0pre1", "1.0"},
      {"1.0a2", "1.0b1"},
      {"1.0a1", "1.0b1"},
      {"0.9", "1.0a1"},
      {"1.0b", "1.0b2"},
      {"1.0b9", "1.0b10"},
      {"1.0b10", "1.0b11"},
      {"1.5.5", "1.5.6a1"},
      {"1.1.0b1", "1.1.0b2"},
      {"1.1.1b2", "1.1.2a1"},
      {"1.0b1", "1.0b1.0"},         // padding covers only the leading numbers
      // Build numbers after other separators.
      {"1.0 (1234)", "1.0 (1235)"},
      {"1.0b1 (1234)", "1.0 (1234)"},
      {"1.0b5 (1234)", "1.0.1b5 (1234)"},
      {"3.3 (5847)", "3.3.1b1 (5902)"},
      {"1.0", "1.0 (1234)"},
      {"2.0.0.2429", "2.0.0.2430"},
      {"1.1.1.1818", "2.0.0.2430"},
      {"1.5.5-335d3e2", "1.5.6-b252311"},
      {"1.0_1", "1.0_2"},
      {"1..0", "1.1"},              // a number beats a separator
  };
  for (const auto& c : ordered) {
    EXPECT_LT(compareSparkleVersions(c.older, c.newer), 0) << c.older << " < " << c.newer;
    EXPECT_GT(compareSparkleVersions(c.newer, c.older), 0) << c.newer << " > " << c.older;
  }
  const Case equal[] = {
      {"1.0", "1.0"},
      {"1.0", "1.0.0"},
      {"1", "1.0.0.0"},
      {"1.2-1", "1.2"},             // everything from "-" on is ignored
      {"1.2.0-456", "1.2"},
      {"1.2-beta", "1.2.0"},
      {"1.5.5-335d3e2", "1.5.5-a655360"},
      {"1.5-335d3e2", "1.5.0-335d3e2"},
      {"1.0pre1", "1.0.0pre1"},
      {"3.3 (5847)", "3.3.0 (5847)"},
      {"3.3b1 (5902)", "3.3.0b1 (5902)"},
      {"1.1.1.1818", "1.1.1.1818.0"},
      {"201210251627.0", "201210251627"},
      {"1.0 (5)", "1.0_(5)"},       // all separators are alike
      {"01.2", "1.2"},
      {"", ""},
  };
  for (const auto& c : equal) {
    EXPECT_EQ(compareSparkleVersions(c.older, c.newer), 0) << c.older << " == " << c.newer;
    EXPECT_EQ(compareSparkleVersions(c.newer, c.older), 0) << c.newer << " == " << c.older;
  }
}

TEST(SparkleVersion, SymbolsAndOtherTextCountAsLetters) {
  // "+" is a symbol, not punctuation, so "+1" is letters and makes an older
  // version; "_" is punctuation, so "_1" is a newer build.
  EXPECT_LT(compareSparkleVersions("1.0+1", "1.0"), 0);
  EXPECT_GT(compareSparkleVersions("1.0_1", "1.0"), 0);
  EXPECT_LT(compareSparkleVersions("1.0\xc3\xa9", "1.0"), 0) << "bytes outside ASCII are letters";
  EXPECT_LT(compareSparkleVersions("1.0B", "1.0a"), 0) << "letters compare case-sensitively";
}

}  // namespace
}  // namespace tolva

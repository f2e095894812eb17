#include "updater/sparkle_version.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

TEST(SparkleVersion, OrdersVersionsAsTheAppcastUpdatersDo) {
  struct Case {
    const char* older;
    const char* newer;
  };
  const Case ordered[] = {
      {"1.0", "1.1"},
      {"1.9", "1.10"},           // numbers by value, not as text
      {"1.0b1", "1.0"},          // a pre-release is older than the release
      {"1.0a2", "1.0b1"},
      {"1.0b1", "1.0b2"},
      {"1.0b9", "1.0b10"},
      {"1.0", "1.0.1"},
      {"1.0.0", "1.0.1"},
      {"0.9.9", "1.0"},
      {"1.0.9", "1.1"},
      {"2.0", "10.0"},
      {"1.2.3", "1.2.3.1"},
      {"99999999999999999999", "100000000000000000000"},  // beyond 64 bits
  };
  for (const auto& c : ordered) {
    EXPECT_LT(compareSparkleVersions(c.older, c.newer), 0) << c.older << " < " << c.newer;
    EXPECT_GT(compareSparkleVersions(c.newer, c.older), 0) << c.newer << " > " << c.older;
  }
  const Case equal[] = {
      {"1.0", "1.0"},
      {"1.0", "1.0.0"},
      {"1", "1.0.0.0"},
      {"1.2.0-456", "1.2"},      // build suffix ignored
      {"1.2-beta", "1.2.0"},
      {"01.2", "1.2"},
      {"", ""},
  };
  for (const auto& c : equal) {
    EXPECT_EQ(compareSparkleVersions(c.older, c.newer), 0) << c.older << " == " << c.newer;
    EXPECT_EQ(compareSparkleVersions(c.newer, c.older), 0) << c.newer << " == " << c.older;
  }
}

}  // namespace
}  // namespace tolva

#include "tabs/spec_url.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

struct SpecUrlCase {
  const char* url;
  bool isSpec;
};

TEST(SpecUrlTest, RecognisesSpecPaths) {
  const SpecUrlCase cases[] = {
      {"https://app.tolva.ai/team/project/specs/abc", true},
      {"https://app.tolva.ai/team/project/specs/abc/history", true},
      {"https://app.tolva.ai/team/project/specs/abc?tab=2#part", true},
      {"/team/project/specs/abc", true},  // a relative reference still has a path
      {"", false},
      {"https://app.tolva.ai/specs", false},  // the home page
      {"https://app.tolva.ai/team/project/specs/", false},
      {"https://app.tolva.ai/team/project/Specs/abc", false},  // case-sensitive
      {"https://app.tolva.ai/team/specs/abc", false},          // one segment short
      {"https://app.tolva.ai//project/specs/abc", false},      // empty team segment
      {"https://app.tolva.ai/x/team/project/specs/abc", false},  // anchored at the first slash
      {"https://app.tolva.ai/?p=/team/project/specs/abc", false},  // only the path counts
      {"http://[::1/team/project/specs/abc", false},           // does not parse
  };
  for (const auto& c : cases) EXPECT_EQ(isSpecUrl(c.url), c.isSpec) << c.url;
}

// Any tab's page can rewrite its own path, and every chip asks about its
// tab's URL, so a path of several megabytes must neither exhaust the stack
// nor take more than one pass.
TEST(SpecUrlTest, MultiMegabytePathsAreAnsweredWithoutRecursion) {
  const std::string longSegment(8 << 20, 'a');
  std::string manySegments;
  for (int i = 0; i < (2 << 20); ++i) manySegments += "a/";
  const struct {
    std::string url;
    bool isSpec;
  } cases[] = {
      {"https://other.example/" + longSegment, false},
      {"https://app.tolva.ai/team/project/specs/" + longSegment, true},
      {"https://app.tolva.ai/" + longSegment + "/project/specs/abc", true},
      {"https://app.tolva.ai/" + manySegments, false},
      {"https://app.tolva.ai/team/project/specs/abc?q=" + longSegment, true},
  };
  for (const auto& c : cases) EXPECT_EQ(isSpecUrl(c.url), c.isSpec) << c.url.substr(0, 60);
}

TEST(SpecUrlTest, CopyableUrlIsTheWholeUrl) {
  TabEntry spec;
  spec.url = "https://app.tolva.ai/t/p/specs/abc?x=1#top";
  EXPECT_EQ(copyableSpecUrl(spec), "https://app.tolva.ai/t/p/specs/abc?x=1#top");
  TabEntry home;
  home.url = "https://app.tolva.ai/specs";
  EXPECT_EQ(copyableSpecUrl(home), std::nullopt);
}

}  // namespace
}  // namespace tolva

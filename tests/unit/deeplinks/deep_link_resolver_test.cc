/*
 * Checks resolveTolvaDeepLink, which moves a tolva link onto the scheme, host and port of a base
 * URL. The link's host, lower-cased, becomes the first path segment, empty segments go, and
 * percent escapes stay as written. The base's own path is dropped, but its query and fragment
 * survive unless the link brings its own, even an empty query, while an empty fragment is simply
 * dropped. Links that name no path, or that use another scheme, resolve to nothing, and an
 * unparsable base throws.
 */
#include "deeplinks/deep_link_resolver.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tolva {
namespace {

struct ResolveCase {
  const char* link;
  const char* base;
  std::optional<std::string> expected;
};

TEST(DeepLinkResolverTest, ResolvesUnderTheBase) {
  const char* prod = "https://app.tolva.ai";
  const ResolveCase cases[] = {
      {"tolva://specs/abc?x=1#top", prod, "https://app.tolva.ai/specs/abc?x=1#top"},
      {"TOLVA://specs/abc?x=1#top", prod, "https://app.tolva.ai/specs/abc?x=1#top"},
      {"tolva:///specs/abc", prod, "https://app.tolva.ai/specs/abc"},
      {"tolva://Specs/abc", prod, "https://app.tolva.ai/specs/abc"},  // hosts compare in lower case
      {"tolva://specs//abc/", prod, "https://app.tolva.ai/specs/abc"},  // empty segments dropped
      {"tolva:specs/abc", prod, "https://app.tolva.ai/specs/abc"},
      {"tolva://specs/abc", "https://example.org:8443/app", "https://example.org:8443/specs/abc"},
      {"tolva://specs/abc?x=1#", prod, "https://app.tolva.ai/specs/abc?x=1"},  // empty fragment
      {"tolva://specs/abc?", "https://h.example/?keep=1", "https://h.example/specs/abc?"},  // empty query wins
      {"tolva://specs/abc", "https://h.example/?keep=1#frag", "https://h.example/specs/abc?keep=1#frag"},
      {"tolva://specs/a%2Fb/c%20d", prod, "https://app.tolva.ai/specs/a%2Fb/c%20d"},  // encoded slash stays
      {"tolva://specs/%C3%A9t%C3%A9", prod, "https://app.tolva.ai/specs/%C3%A9t%C3%A9"},
      {"tolva://specs/a:b@c", prod, "https://app.tolva.ai/specs/a:b@c"},
      {"tolva://", prod, std::nullopt},
      {"tolva:///", prod, std::nullopt},
      {"tolva:////", prod, std::nullopt},
      {"https://specs/abc", prod, std::nullopt},  // another scheme
      {"not a link", prod, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(resolveTolvaDeepLink(c.link, c.base), c.expected) << c.link << " " << c.base;
}

TEST(DeepLinkResolverTest, UnparsableBaseThrows) {
  // The link is valid here, so the base is parsed, and app.tolva.ai has no scheme, which gives
  // invalid_argument.
  EXPECT_THROW(resolveTolvaDeepLink("tolva://specs/abc", "app.tolva.ai"), std::invalid_argument);
  // A link that names nothing is rejected before the base is looked at.
  EXPECT_EQ(resolveTolvaDeepLink("tolva://", "app.tolva.ai"), std::nullopt);
}

}  // namespace
}  // namespace tolva

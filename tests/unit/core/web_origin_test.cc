/*
 * Table test of webOrigin and pageOrigin. Both lower-case scheme and host and drop user info,
 * path, query and fragment. webOrigin writes the port even when it is the default, filling in 443
 * for https, while pageOrigin leaves a default port such as 80 out. Other schemes, bare hosts,
 * empty text and a scheme with no host give no origin.
 */
#include "core/web_origin.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

TEST(WebOrigin, NormalisesSchemeHostAndPort) {
  struct Case {
    const char* url;
    std::optional<std::string> origin;
    std::optional<std::string> page;
  } cases[] = {
      {"https://App.Tolva.ai/specs?x#y", "https://app.tolva.ai:443", "https://app.tolva.ai"},
      {"HTTP://127.0.0.1:8080", "http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"http://localhost:80/", "http://localhost:80", "http://localhost"},
      {"https://user:pw@host:8443/p", "https://host:8443", "https://host:8443"},
      {"http://[::1]:8080/", "http://[::1]:8080", "http://[::1]:8080"},
      {"file:///etc/passwd", std::nullopt, std::nullopt},
      {"about:blank", std::nullopt, std::nullopt},
      {"data:text/html,hi", std::nullopt, std::nullopt},
      {"app.tolva.ai", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"https://", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(webOrigin(c.url), c.origin) << c.url;
    EXPECT_EQ(pageOrigin(c.url), c.page) << c.url;
  }
  EXPECT_TRUE(isSameWebOrigin("https://app.tolva.ai", "https://APP.tolva.ai:443/x"));
  // about:blank has no origin, so it matches nothing, not even itself.
  EXPECT_FALSE(isSameWebOrigin("about:blank", "about:blank"));
}

}  // namespace
}  // namespace tolva

/*
 * Tests loadsInWebView, which keeps web-like schemes, paths without a scheme and empty text in the
 * web view. Other schemes such as mailto, tel or application schemes go to the desktop, and scheme
 * matching ignores case. It also tests externalSchemeLogLine, whose text names only the scheme and
 * whether an application opened it.
 */
#include "tabs/external_scheme.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

TEST(ExternalSchemeTest, WebSchemesStayInTheView) {
  for (const char* uri : {"https://app.tolva.ai/specs", "HTTP://example.org", "about:blank", "data:text/html,x",
                          "blob:https://app.tolva.ai/1", "file:///tmp/a.html", "/relative", ""}) {
    EXPECT_TRUE(loadsInWebView(uri)) << uri;
  }
}

TEST(ExternalSchemeTest, OtherSchemesGoToTheDesktop) {
  for (const char* uri : {"mailto:someone@example.org", "MAILTO:someone@example.org", "tel:+15551234", "sms:123",
                          "tolva://specs/abc", "slack://open", "vscode://file/x", "magnet:?xt=urn:x"}) {
    EXPECT_FALSE(loadsInWebView(uri)) << uri;
  }
}

TEST(ExternalSchemeTest, LogLinesNameTheSchemeOnly) {
  // The address after the scheme is left out of the log line.
  EXPECT_EQ(externalSchemeLogLine("mailto:someone@example.org", true),
            "[wv] opened a mailto: link in its desktop application");
  EXPECT_EQ(externalSchemeLogLine("tel:+15551234", false), "[wv] no desktop application opened a tel: link");
}

}  // namespace
}  // namespace tolva

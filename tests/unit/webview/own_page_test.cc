/*
 * Tests the helpers behind the webview's own pages. classifyLoadFailure maps WebKit and GLib error
 * names to a LoadFailureKind, and showsFailurePage and retriesByItself decide per kind.
 * automaticRetryDelay gives a growing delay until a retry limit. failurePageHtml and
 * stoppedPageHtml build pages that escape the URL, carry theme colours and link to
 * "tolva-own-page:" actions, and ownPageActionUrl and parseOwnPageAction convert between those
 * actions and URLs.
 */
#include "webview/own_page.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

TEST(OwnPage, ErrorTypesGiveTheirKindAndOnlyRealFailuresGetThePage) {
  struct Case {
    const char* type;
    LoadFailureKind kind;
    bool page;
    bool retries;
  };
  // Cancelled and policy-interrupted loads get neither the page nor a retry, a TLS error shows the
  // page without retrying, and unknown names such as "some-quark:7" fall to other, which retries.
  const Case cases[] = {
      {"WEBKIT_NETWORK_ERROR_CANCELLED", LoadFailureKind::cancelled, false, false},
      // A navigation turned into a download or handed to another application.
      {"WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE", LoadFailureKind::ignoredByPolicy, false, false},
      {"G_IO_ERROR_CONNECTION_REFUSED", LoadFailureKind::refused, true, true},
      {"G_RESOLVER_ERROR_NOT_FOUND", LoadFailureKind::hostNotFound, true, true},
      {"G_IO_ERROR_NETWORK_UNREACHABLE", LoadFailureKind::offline, true, true},
      {"G_TLS_ERROR_BAD_CERTIFICATE", LoadFailureKind::tls, true, false},
      {"G_IO_ERROR_TIMED_OUT", LoadFailureKind::other, true, true},
      {"some-quark:7", LoadFailureKind::other, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classifyLoadFailure(c.type), c.kind) << c.type;
    EXPECT_EQ(showsFailurePage(c.kind), c.page) << c.type;
    EXPECT_EQ(retriesByItself(c.kind), c.retries) << c.type;
  }
}

TEST(OwnPage, AutomaticRetriesBackOffAndStop) {
  using std::chrono::seconds;
  // Attempt 0 waits 2 s and attempt 3 waits 16 s, the last allowed attempt is capped at 30 s, and
  // both kMaxAutomaticRetries and a negative count mean no further retry.
  EXPECT_EQ(automaticRetryDelay(0), seconds(2));
  EXPECT_EQ(automaticRetryDelay(3), seconds(16));
  EXPECT_EQ(automaticRetryDelay(kMaxAutomaticRetries - 1), seconds(30));
  EXPECT_EQ(automaticRetryDelay(kMaxAutomaticRetries), std::nullopt);
  EXPECT_EQ(automaticRetryDelay(-1), std::nullopt);
}

TEST(OwnPage, EveryTextIsEscaped) {
  // Both quote styles are escaped as well as <, > and &, so the text cannot close an attribute
  // quoted either way.
  EXPECT_EQ(escapeHtml("<a href=\"x\" onclick='y'>&</a>"),
            "&lt;a href=&quot;x&quot; onclick=&#39;y&#39;&gt;&amp;&lt;/a&gt;");
  const std::string hostile = "https://base/\"><script>alert(1)</script>?q='x'&r=<b>";
  // Both page builders must show the hostile URL only in escaped form, never as live markup.
  for (const std::string& html : {failurePageHtml(LoadFailureKind::refused, hostile, {}),
                                  stoppedPageHtml(hostile, {})}) {
    EXPECT_EQ(html.find("<script>alert"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;?q=&#39;x&#39;&amp;r=&lt;b&gt;"), std::string::npos);
  }
}

TEST(OwnPage, PagesCarryTheirWordsButtonsAndTheThemeColours) {
  // Six colours; the test checks that background and accent appear as CSS backgrounds.
  OwnPageColors colors{Color::fromArgb(0xFF101010), Color::fromArgb(0xFFEEEEEE), Color::fromArgb(0xFFAAAAAA),
                       Color::fromArgb(0xFF3366FF), Color::fromArgb(0xFFFFFFFF), Color::fromArgb(0xFF444444)};
  std::string failed = failurePageHtml(LoadFailureKind::refused, "http://127.0.0.1:9/specs", colors);
  EXPECT_NE(failed.find("The server did not answer"), std::string::npos);
  EXPECT_NE(failed.find("http://127.0.0.1:9/specs"), std::string::npos);
  EXPECT_NE(failed.find("href=\"tolva-own-page:retry\">Retry</a>"), std::string::npos);
  EXPECT_NE(failed.find("href=\"tolva-own-page:change-server-base\">Change server base…</a>"), std::string::npos);
  EXPECT_NE(failed.find("background:" + colors.background.css()), std::string::npos);
  EXPECT_NE(failed.find("background:" + colors.accent.css()), std::string::npos);
  // No <title> element is emitted.
  EXPECT_EQ(failed.find("<title>"), std::string::npos) << "the tab keeps its page's title";

  std::string stopped = stoppedPageHtml("https://base/specs", colors);
  EXPECT_NE(stopped.find("This page stopped"), std::string::npos);
  EXPECT_NE(stopped.find("href=\"tolva-own-page:reload\">Reload</a>"), std::string::npos);
}

TEST(OwnPage, ActionUrlsRoundTripAndNothingElseParses) {
  // Each action must survive a trip to its URL and back.
  for (auto action : {OwnPageAction::retry, OwnPageAction::changeServerBase, OwnPageAction::reload})
    EXPECT_EQ(parseOwnPageAction(ownPageActionUrl(action)), action);
  // Parsing needs the exact lowercase scheme, no "//", and an exact action name with nothing after
  // it.
  for (const char* url : {"tolva-own-page:", "tolva-own-page:retry2", "tolva-own-page://retry", "https://retry",
                          "TOLVA-OWN-PAGE:retry", "tolva:retry"})
    EXPECT_EQ(parseOwnPageAction(url), std::nullopt) << url;
}

}  // namespace
}  // namespace tolva

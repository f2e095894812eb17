/*
 * Tests how a page's request for a new window is routed. routeForCreateWindowUrl sends a missing
 * URL, a URL without a host, or a host that is a listed sign-in host or a subdomain of one to the
 * sign-in popup; host matching ignores case, scheme and port, and every other host becomes a new
 * tab. handleCreateWindow applies that route through CreateWindowSeams: it declines while the page
 * is unmounted, adds a tab only for http and https URLs, and for the popup waits for the popup's
 * own result. signInPopupTitle builds the popup title from the host.
 */
#include "tabs/new_window_routing.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolva {
namespace {

struct RouteCase {
  std::optional<std::string> url;
  NewWindowRoute route;
  const char* why;
};

TEST(NewWindowRoutingTest, RoutesSignInHostsAndHostlessUrlsToThePopup) {
  // A subdomain must join the listed host at a dot boundary, so "evilaccounts.google.com" and
  // "accounts.google.com.example.org" do not match, and the parent "google.com" is not listed.
  const RouteCase cases[] = {
      {std::nullopt, NewWindowRoute::authPopup, "no URL"},
      {"about:blank", NewWindowRoute::authPopup, "no host"},
      {"", NewWindowRoute::authPopup, "empty text"},
      {"https://accounts.google.com/o/oauth2/auth?x=1", NewWindowRoute::authPopup, "listed host"},
      {"https://ACCOUNTS.Google.COM/signin", NewWindowRoute::authPopup, "upper case"},
      {"https://accounts.google.com:8443/signin", NewWindowRoute::authPopup, "with port"},
      {"https://eu.accounts.google.co.uk/", NewWindowRoute::authPopup, "subdomain"},
      {"ftp://apis.google.com/js", NewWindowRoute::authPopup, "scheme is ignored"},
      {"https://oauth2.googleapis.com/token", NewWindowRoute::authPopup, "token host"},
      {"https://accounts.youtube.com/", NewWindowRoute::authPopup, "video account host"},
      {"https://content.googleapis.com/", NewWindowRoute::authPopup, "API host"},
      {"https://evilaccounts.google.com/", NewWindowRoute::newTab, "glued prefix"},
      {"https://accounts.google.com.example.org/", NewWindowRoute::newTab, "listed name as prefix"},
      {"https://google.com/", NewWindowRoute::newTab, "parent domain"},
      {"https://app.tolva.ai/specs", NewWindowRoute::newTab, "server base"},
  };
  for (const auto& c : cases) EXPECT_EQ(routeForCreateWindowUrl(c.url), c.route) << c.why;
}

struct CreateWindowFixture {
  bool mounted = true;
  std::vector<std::string> addedTabs;
  std::vector<int> popupWindowIds;
  // Lets a test decide when the popup finishes; until complete() is called, the popup seam stays
  // suspended.
  Completer<bool> popupClosed;

  CreateWindowSeams seams() {
    return {
        .isMounted = [this] { return mounted; },
        .showSignInPopup =
            [this](const CreateWindowRequest& request) -> Task<bool> {
          popupWindowIds.push_back(request.windowId);
          // Resumes with the value given to complete(), which becomes the handler's result.
          co_return co_await popupClosed.wait();
        },
        .addTabWithUrl = [this](const std::string& url) { addedTabs.push_back(url); },
    };
  }
};

TEST(NewWindowRoutingTest, OtherHostsBecomeTabs) {
  CreateWindowFixture fixture;
  auto task = handleCreateWindow({.url = "https://example.org/a", .windowId = 3}, fixture.seams());
  // The tab route finishes synchronously and answers true.
  ASSERT_TRUE(task.done());
  EXPECT_TRUE(task.result());
  EXPECT_EQ(fixture.addedTabs, std::vector<std::string>{"https://example.org/a"});
  EXPECT_TRUE(fixture.popupWindowIds.empty());
}

TEST(NewWindowRoutingTest, OnlyWebUrlsBecomeTabs) {
  const struct {
    const char* url;
    bool opened;
  } cases[] = {
      {"http://example.org/", true},
      {"HTTPS://example.org/", true},
      {"file://example.org/etc/passwd", false},
      {"javascript://example.org/%0Aalert(1)", false},
      {"ftp://example.org/x", false},
      {"data://example.org/,x", false},
  };
  // Each of these hosts routes to a tab, but only http and https are opened; the other schemes
  // answer false and add no tab.
  for (const auto& c : cases) {
    CreateWindowFixture fixture;
    auto task = handleCreateWindow({.url = std::string(c.url), .windowId = 1}, fixture.seams());
    ASSERT_TRUE(task.done());
    EXPECT_EQ(task.result(), c.opened) << c.url;
    EXPECT_EQ(fixture.addedTabs.size(), c.opened ? 1u : 0u) << c.url;
    EXPECT_TRUE(fixture.popupWindowIds.empty()) << c.url;
  }
}

TEST(NewWindowRoutingTest, SignInWaitsForThePopupAndOpensItSynchronously) {
  CreateWindowFixture fixture;
  auto task = handleCreateWindow({.url = "https://accounts.google.com/", .windowId = 7}, fixture.seams());
  // The popup (and its web view) exists before the handler first suspends.
  EXPECT_EQ(fixture.popupWindowIds, std::vector<int>{7});
  EXPECT_FALSE(task.done());
  fixture.popupClosed.complete(true);
  ASSERT_TRUE(task.done());
  EXPECT_TRUE(task.result());
  EXPECT_TRUE(fixture.addedTabs.empty());
}

TEST(NewWindowRoutingTest, DeclinesWhenThePageIsGone) {
  CreateWindowFixture fixture;
  fixture.mounted = false;
  auto task = handleCreateWindow({.url = "https://example.org/", .windowId = 1}, fixture.seams());
  // An unmounted page is declined before anything is added.
  EXPECT_FALSE(task.result());
  EXPECT_TRUE(fixture.addedTabs.empty());
}

TEST(NewWindowRoutingTest, ThePopupTitleNamesTheHostItShows) {
  // The title lowercases the host and drops the scheme, port, path and query, joining it to "Sign
  // in" with an en dash. No host, or a host that is too long, gives plain "Sign in".
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {"https://Accounts.Google.com:443/o/oauth2?x=1", "Sign in \u2013 accounts.google.com"},
      {"http://127.0.0.1:8080/popup-page", "Sign in \u2013 127.0.0.1"},
      {"about:blank", "Sign in"},
      {std::nullopt, "Sign in"},
      {"https://" + std::string(300, 'a') + ".example/", "Sign in"},  // longer than any host name
  };
  for (const auto& [url, title] : cases) EXPECT_EQ(signInPopupTitle(url), title) << url.value_or("(none)");
}

}  // namespace
}  // namespace tolva

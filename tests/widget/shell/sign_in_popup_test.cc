/*
 * Checks SignInPopup as reached through handleCreateWindow. A window-opening request for a sign-in
 * URL goes to showSignInPopup, which creates a web view through the recording plugin and shows a
 * modal popup over the parent. The handler's task ends with true once the popup closes, whether by
 * its close button, by closePopup or by the page closing its window. The tests drive web view
 * events by calling the callbacks stored in the recorded create params, and collect diagnostics
 * lines to check their prefix.
 */
#include "gtk/sign_in_popup.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <vector>

#include "tabs/new_window_routing.h"
#include "unit/fakes/fake_web_view.h"
#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

using testing::runUntil;

using NullController = testing_support::FakeController;

class FakeWebView : public PlatformWebView {
 public:
  // The view's widget is a plain label, so its allocated size shows the size the popup gives its
  // content.
  Gtk::Widget& widget() override { return label; }
  WebViewController& controller() override { return controllerImpl; }
  Gtk::Label label{"web"};
  NullController controllerImpl;
};

class RecordingWebViews : public WebViewPlugin {
 public:
  // Records every create request and calls onCreated with the new view's controller before
  // returning. last is a raw pointer into the returned view and is valid only while its new owner
  // keeps it.
  std::unique_ptr<PlatformWebView> createWebView(WebViewCreateParams params) override {
    created.push_back(params);
    auto view = std::make_unique<FakeWebView>();
    if (params.events.onCreated) params.events.onCreated(view->controller());
    last = view.get();
    return view;
  }
  std::vector<WebViewCreateParams> created;
  FakeWebView* last = nullptr;
};

class SignInPopupTest : public testing::GtkmmFixtureBase, public ::testing::Test {
 protected:
  void TearDown() override {
    if (auto* open = popup()) open->closePopup();
    testing::pumpEvents();
  }
  SignInPopup* popup() {
    for (auto* window : Gtk::Window::list_toplevels())
      if (auto* found = dynamic_cast<SignInPopup*>(window); found && found->get_visible()) return found;
    return nullptr;
  }
  Task<bool> openViaRouting(int windowId) {
    // Any route to a new tab fails the test, so a passing test means the request went to the
    // sign-in popup.
    return handleCreateWindow({.url = "https://accounts.google.com/o/oauth2", .windowId = windowId},
                              {.isMounted = [] { return true; },
                               .showSignInPopup =
                                   [this](const CreateWindowRequest& request) {
                                     return showSignInPopup(parent, webViews, request, diagnostics);
                                   },
                               .addTabWithUrl = [](const std::string&) { FAIL() << "no tab expected"; }});
  }

  Gtk::Window parent;
  RecordingWebViews webViews;
  std::vector<std::string> lines;
  WebViewDiagnostics diagnostics{"wv-popup", [this](const std::string& line) { lines.push_back(line); }};
};

TEST_F(SignInPopupTest, AdoptsTheOpenedWindowBeforeTheHandlerSuspends) {
  parent.present();
  auto handled = openViaRouting(42);
  // The web view is created inside the call, before the returned task suspends, and carries the
  // request's windowId so that the opened window is adopted.
  ASSERT_EQ(webViews.created.size(), 1u);  // synchronously, inside the request
  EXPECT_EQ(webViews.created[0].windowId, 42);
  EXPECT_FALSE(handled.done());

  SignInPopup* shown = popup();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->get_modal());
  EXPECT_EQ(shown->get_transient_for(), &parent);
  EXPECT_EQ(shown->closeButton().get_tooltip_text(), "Close");

  webViews.created[0].events.onLoadStart(webViews.last->controller(), "https://accounts.google.com/");
  EXPECT_FALSE(lines.empty());
  // rfind at position 0 checks that the first diagnostics line starts with the "[wv-popup] " tag.
  EXPECT_EQ(lines[0].rfind("[wv-popup] ", 0), 0u);

  testing::click(shown->closeButton());
  ASSERT_TRUE(runUntil([&] { return handled.done(); }));
  // The handler reports true once the popup has been closed.
  EXPECT_TRUE(handled.result());
}

TEST_F(SignInPopupTest, ThePageClosingItsWindowClosesThePopup) {
  parent.present();
  auto handled = openViaRouting(7);
  ASSERT_NE(popup(), nullptr);
  webViews.created[0].events.onCloseWindow(webViews.last->controller());
  ASSERT_TRUE(runUntil([&] { return handled.done(); }));
  EXPECT_TRUE(handled.result());
  EXPECT_EQ(popup(), nullptr);
}

TEST_F(SignInPopupTest, TheTitleFollowsTheHostAndTheContentIsTheSignInSize) {
  parent.present();
  auto handled = openViaRouting(3);
  SignInPopup* shown = popup();
  ASSERT_NE(shown, nullptr);
  // The title first uses the host of the request URL, then the host of each load start or history
  // update, in lower case; a load stop without a URL leaves it unchanged.
  EXPECT_EQ(shown->get_title(), "Sign in \u2013 accounts.google.com");  // the request's own URL
  auto& events = webViews.created[0].events;
  events.onLoadStart(webViews.last->controller(), "https://ACCOUNTS.youtube.com/signin");
  EXPECT_EQ(shown->get_title(), "Sign in \u2013 accounts.youtube.com");
  events.onHistoryUpdated(webViews.last->controller(), "https://example.test/done", false);
  EXPECT_EQ(shown->get_title(), "Sign in \u2013 example.test");
  events.onLoadStop(webViews.last->controller(), std::nullopt);  // no URL: the host stays
  EXPECT_EQ(shown->get_title(), "Sign in \u2013 example.test");

  // After waiting for layout, the label's allocation must be exactly kSignInPopupWidth by
  // kSignInPopupHeight.
  ASSERT_TRUE(runUntil([&] { return webViews.last->label.get_width() > 0; }));
  EXPECT_EQ(webViews.last->label.get_width(), kSignInPopupWidth);
  EXPECT_EQ(webViews.last->label.get_height(), kSignInPopupHeight);
  shown->closePopup();
  ASSERT_TRUE(runUntil([&] { return handled.done(); }));
}

}  // namespace
}  // namespace tolva

/*
 * Checks that the web shell page asks the plugin registry for one web view per tab, maps only the
 * active tab's view, and registers an MCP entry action that lives only as long as the page.
 * LabelWebViews supplies labels as view widgets and a recording controller for each view, so the
 * test can see which views are mapped and which URLs were loaded.
 */
#include "gtk/web_shell_page.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "channels/in_process_messenger.h"
#include "unit/fakes/fake_preferences_store.h"
#include "unit/fakes/fake_web_view.h"
#include "webview/gtk/web_view_plugin.h"
#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

using testing::runUntil;
using testing_support::FakeController;

// Web views that are labels over a recording controller.
class LabelWebViews : public WebViewPlugin {
 public:
  struct View : PlatformWebView {
    Gtk::Widget& widget() override { return label; }
    WebViewController& controller() override { return recorder; }
    Gtk::Label label{"web"};
    FakeController recorder;
  };

  // onCreated receives the recorder before the view is returned. The views list keeps non-owning
  // pointers while the page owns the views.
  std::unique_ptr<PlatformWebView> createWebView(WebViewCreateParams params) override {
    auto view = std::make_unique<View>();
    if (params.events.onCreated) params.events.onCreated(view->controller());
    views.push_back(view.get());
    return view;
  }
  std::vector<View*> views;
};

class WebShellPageTest : public testing::GtkmmFixtureBase, public ::testing::Test {
 protected:
  void SetUp() override {
    plugins.webViews = webViews;
    page = std::make_unique<WebShellPage>(window, config, theme, entryActions, messengers.librarySide(), plugins);
    window.set_child(*page);
    window.present();
    ASSERT_TRUE(runUntil([this] { return page->get_width() > 0; }));
  }
  // The page is detached from the window before it is deleted.
  void TearDown() override {
    window.unset_child();
    page.reset();
  }

  Gtk::Window window;
  testing_support::FakePreferences preferences;
  ServerConfig config{std::string("https://app.tolva.ai"), preferences};
  ThemeController theme;
  McpEntryActions entryActions;
  InProcessMessengerPair messengers;
  std::shared_ptr<LabelWebViews> webViews = std::make_shared<LabelWebViews>();
  PluginRegistry plugins;
  std::unique_ptr<WebShellPage> page;
};

TEST_F(WebShellPageTest, ShowsTheShellsTabsAndReachesItFromTheTray) {
  ASSERT_EQ(webViews->views.size(), 1u);
  EXPECT_EQ(page->strip().chips().size(), 1u);
  EXPECT_TRUE(webViews->views[0]->label.get_mapped());

  testing::click(page->strip().addTabButton());
  ASSERT_EQ(webViews->views.size(), 2u);
  EXPECT_EQ(page->strip().chips().size(), 2u);
  EXPECT_TRUE(runUntil([this] { return webViews->views[1]->label.get_mapped(); }));
  EXPECT_FALSE(webViews->views[0]->label.get_mapped()) << "only the active tab's view is shown";

  // The entry action loads the integrations page into the active, second tab, reporting success
  // with true.
  EXPECT_TRUE(entryActions.openMcpSurface());
  // The URL is the configured server base with the settings path and fragment appended.
  EXPECT_EQ(webViews->views[1]->recorder.loads,
            (std::vector<std::string>{"https://app.tolva.ai/settings/integrations#desktop-mcp"}));

  window.unset_child();
  page.reset();
  // Once the page is destroyed the same action returns false, so its registration must be removed
  // in the page's teardown.
  EXPECT_FALSE(entryActions.openMcpSurface()) << "the page's registration went with it";
}

}  // namespace
}  // namespace tolva

#include "shell/shell_services.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "channels/in_process_messenger.h"
#include "channels/method_channel.h"
#include "mcp/mcp_indicator.h"
#include "unit/fakes/fake_preferences_store.h"
#include "unit/fakes/fake_web_view.h"
#include "unit/notifications/fake_notifications_plugin.h"

namespace tolva {
namespace {

using testing_support::FakeController;
using testing_support::FakePreferences;
using testing_support::FakeWebViewFactory;

// One shell over fakes: recorded web views, notifications, the runner's
// window, dock badge and theme channels, and the page's seams.
struct ShellServicesTest : testing::Test {
  FakePreferences preferences;
  ServerConfig config{std::string("https://app.tolva.ai"), preferences};
  ThemeController theme;
  McpEntryActions entryActions;
  InProcessMessengerPair messengers;
  std::vector<std::string> runnerCalls;
  std::vector<MethodChannel> runnerChannels;
  FakeWebViewFactory webViews;
  std::shared_ptr<FakeNotificationsPlugin> notifications = std::make_shared<FakeNotificationsPlugin>();
  std::vector<CreateWindowRequest> popups;
  bool mounted = true;
  std::unique_ptr<ShellServices> shell;

  void SetUp() override {
    runnerChannels.reserve(3);
    for (const char* name : {kWindowChannel, kDockBadgeChannel, kThemeChannel}) {
      runnerChannels.emplace_back(messengers.runnerSide(), name);
      runnerChannels.back().setMethodCallHandler([this](const MethodCall& call) {
        runnerCalls.push_back(call.method + (call.arguments.isNull() ? "" : " " + encodeJson(call.arguments)));
        return MethodReply::success();
      });
    }
  }

  void start(bool withWebViews = true) {
    shell = std::make_unique<ShellServices>(
        config, theme, entryActions, messengers.librarySide(),
        ShellPlatform{.appLinks = nullptr,
                      .autoUpdater = nullptr,
                      .notifications = notifications,
                      .urlLauncher = nullptr,
                      .webViews = withWebViews ? &webViews : nullptr},
        ShellViewSeams{.runAfterNextFrame = [](std::function<void()>) {},
                       .isMounted = [this] { return mounted; },
                       .showSignInPopup = [this](const CreateWindowRequest& request) {
                         popups.push_back(request);
                         return readyTask(true);
                       }});
    shell->start();
  }

  FakeController& controllerOf(const std::string& tabId) {
    return webViews.byKey("tab-webview-" + tabId)->controller;
  }

  // A call from the tab's page as the relay hands it over, as JSON.
  std::string callFromPage(const std::string& tabId, const std::string& name, const std::string& argumentsJson) {
    auto task = controllerOf(tabId).scriptHandler(name, parseJson(argumentsJson)->asList());
    EXPECT_TRUE(task.done());
    return encodeJson(task.result());
  }
};

TEST_F(ShellServicesTest, NotificationClicksLoadTheTargetInTheActiveTabAndBringTheWindowForward) {
  start();
  shell->tabs().addTabWithUrl("https://app.tolva.ai/specs/7");
  shell->tabs().activate("tab-0");
  ASSERT_EQ(notifications->initializeCalls, 1);

  notifications->click("/specs/42", "wayland-token");
  notifications->click("https://elsewhere.example/page");
  // Clicks whose target gives nothing to load still bring the window.
  notifications->click(std::string());
  notifications->click(std::nullopt, "other-token");
  notifications->click("javascript:alert(1)");
  EXPECT_EQ(controllerOf("tab-0").loads,
            (std::vector<std::string>{"https://app.tolva.ai/specs/42", "https://elsewhere.example/page"}));
  EXPECT_TRUE(controllerOf("tab-1").loads.empty());
  EXPECT_EQ(runnerCalls, (std::vector<std::string>{R"(show {"activationToken":"wayland-token"})", "show", "show",
                                                   R"(show {"activationToken":"other-token"})", "show"}));
}

TEST_F(ShellServicesTest, NotificationClicksWithoutAWebViewOnlyBringTheWindowForward) {
  start(/*withWebViews=*/false);
  notifications->click("/specs/42", "token");
  EXPECT_EQ(shell->tabs().tabs().size(), 1u);
  EXPECT_EQ(runnerCalls, (std::vector<std::string>{R"(show {"activationToken":"token"})"}));
}

TEST_F(ShellServicesTest, TheMcpSurfaceOpensInTheActiveTabAndRaisesTheWindow) {
  start();
  shell->tabs().addTabWithUrl("https://app.tolva.ai/specs/7");
  // The tray reaches the shell through the entry-actions holder.
  EXPECT_TRUE(entryActions.openMcpSurface());
  EXPECT_EQ(controllerOf("tab-1").loads,
            (std::vector<std::string>{"https://app.tolva.ai/settings/integrations#desktop-mcp"}));
  EXPECT_TRUE(controllerOf("tab-0").loads.empty());
  EXPECT_EQ(shell->tabs().tabs().size(), 2u);
  EXPECT_EQ(runnerCalls, (std::vector<std::string>{"show"}));

  shell.reset();
  EXPECT_FALSE(entryActions.openMcpSurface()) << "a shell that is gone is no longer reachable";
}

TEST_F(ShellServicesTest, TheMcpSurfaceOpensInANewTabBeforeAnyWebViewExists) {
  config.update("https://app.tolva.ai/").result();
  start(/*withWebViews=*/false);
  shell->openMcpSurface();
  ASSERT_EQ(shell->tabs().tabs().size(), 2u);
  EXPECT_EQ(shell->tabs().activeIndex(), 1);
  EXPECT_EQ(shell->tabs().activeTab()->url, "https://app.tolva.ai//settings/integrations#desktop-mcp");
  EXPECT_EQ(runnerCalls, (std::vector<std::string>{"show"}));
}

TEST_F(ShellServicesTest, AServerBaseChangeReloadsEveryTabAtTheNewHome) {
  start();
  shell->tabs().addTabWithUrl("https://app.tolva.ai/settings");
  config.update(" https://staging.tolva.ai/ ").result();
  for (const auto& tab : shell->tabs().tabs()) {
    EXPECT_EQ(tab->url, "https://staging.tolva.ai/specs");
    EXPECT_EQ(controllerOf(tab->id).loads, (std::vector<std::string>{"https://staging.tolva.ai/specs"}));
  }
  // The pages' trust follows the new base.
  EXPECT_EQ(webViews.views[0]->params.trustedBase(), "https://staging.tolva.ai/");
}

TEST_F(ShellServicesTest, BridgeCallsFromATabReachTheirHandlers) {
  start();
  shell->tabs().addTab();
  EXPECT_EQ(callFromPage("tab-0", "setBadge", R"([{"count":2}])"), R"({"ok":true,"count":2})");
  EXPECT_EQ(callFromPage("tab-1", "setBadge", R"([{"count":3}])"), R"({"ok":true,"count":3})");
  EXPECT_EQ(callFromPage("tab-1", "setTheme", R"([{"mode":"dark","background":"#1B1E24"}])"), R"({"ok":true})");
  EXPECT_EQ(theme.mode(), ThemeMode::dark);
  EXPECT_EQ(callFromPage("tab-0", "setMcpStatus", R"([{"kind":"repair","label":"Fix MCP","visibility":"snoozable"}])"),
            R"({"ok":true})");
  EXPECT_TRUE(shell->mcpIndicator().pill().visible);
  EXPECT_EQ(callFromPage("tab-0", "showNotification", R"([{"title":"Done","target":"/specs/1"}])"),
            R"({"ok":true,"title":"Done","body":"","target":"/specs/1"})");
  ASSERT_EQ(notifications->shown.size(), 1u);
  EXPECT_EQ(callFromPage("tab-0", "nope", "[]"), R"({"ok":false,"error":"unknown handler: nope"})");

  // Closing a tab takes its count out of the dock badge.
  shell->tabs().closeTab("tab-1");
  EXPECT_EQ(runnerCalls, (std::vector<std::string>{R"(setBadge {"count":2})", R"(setBadge {"count":5})",
                                                   R"(setTheme {"mode":"dark","background":"#1B1E24"})",
                                                   R"(setBadge {"count":2})"}));
}

TEST_F(ShellServicesTest, WindowRequestsGoToThePopupOrANewTab) {
  start();
  CreateWindowRequest signIn{.url = std::string("https://accounts.google.com/o/oauth2"), .windowId = 4};
  EXPECT_TRUE(shell->openWindow(signIn).result());
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].windowId, 4);

  EXPECT_TRUE(shell->openWindow({.url = std::string("https://docs.example/a"), .windowId = 5}).result());
  EXPECT_EQ(shell->tabs().activeTab()->url, "https://docs.example/a");

  mounted = false;
  EXPECT_FALSE(shell->openWindow({.url = std::string("https://docs.example/b"), .windowId = 6}).result());
  EXPECT_EQ(shell->tabs().tabs().size(), 2u);
}

}  // namespace
}  // namespace tolva

/*
 * Runs ShellServices over fakes. A fake web view factory records each tab's view and controller, a
 * fake notifications plugin records shown notices and simulates clicks, and method channels on the
 * runner side of an in-process messenger record window, dock badge and theme calls as "method
 * json" strings. Each test sets fixture fields first and then calls start(), which builds the
 * shell from them and runs its start-up with the tray callback. Fields read through lambdas, such
 * as mounted, can still change later. Tests then drive the shell through its tabs, named commands,
 * page bridge calls and the view events the factory captured, and check what reached controllers,
 * the runner and preferences.
 */
#include "shell/shell_services.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "bridge/url_launcher.h"
#include <set>

#include "core/json.h"
#include "channels/in_process_messenger.h"
#include "channels/method_channel.h"
#include "mcp/mcp_indicator.h"
#include "shell/shortcuts.h"
#include "unit/fakes/fake_preferences_store.h"
#include "unit/fakes/fake_web_view.h"
#include "unit/notifications/fake_notifications_plugin.h"
#include "updater/auto_updater_backend.h"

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
  // Shared so the test keeps a handle for simulating clicks and reading the shown notices after
  // the shell takes its copy.
  std::shared_ptr<FakeNotificationsPlugin> notifications = std::make_shared<FakeNotificationsPlugin>();
  std::vector<CreateWindowRequest> popups;
  std::shared_ptr<UrlLauncher> urlLauncher;
  std::function<std::string()> downloadFolder;
  // Read by the isMounted seam on every call, so clearing it after start() makes later window
  // requests decline.
  bool mounted = true;
  std::shared_ptr<AutoUpdaterBackend> autoUpdater;
  std::function<void()> startTray;
  std::unique_ptr<ShellServices> shell;

  void SetUp() override {
    // Three channels are added one after another; reserving first keeps the earlier elements from
    // moving while the later ones are emplaced.
    runnerChannels.reserve(3);
    for (const char* name : {kWindowChannel, kDockBadgeChannel, kThemeChannel}) {
      runnerChannels.emplace_back(messengers.runnerSide(), name);
      runnerChannels.back().setMethodCallHandler([this](const MethodCall& call) {
        // Stores the method name plus the arguments encoded as JSON when there are any, for
        // example "setBadge {\"count\":2}", and answers every call with success.
        runnerCalls.push_back(call.method + (call.arguments.isNull() ? "" : " " + encodeJson(call.arguments)));
        return MethodReply::success();
      });
    }
  }

  void start(bool withWebViews = true) {
    // With withWebViews false the shell gets no view factory. runAfterNextFrame drops its
    // callback, so post-frame work never runs here, and the sign-in popup seam records the request
    // and answers true at once.
    shell = std::make_unique<ShellServices>(
        config, theme, entryActions, messengers.librarySide(),
        ShellPlatform{.appLinks = nullptr,
                      .autoUpdater = autoUpdater,
                      .notifications = notifications,
                      .urlLauncher = urlLauncher,
                      .webViews = withWebViews ? &webViews : nullptr,
                      .downloadFolder = downloadFolder},
        ShellViewSeams{.runAfterNextFrame = [](std::function<void()>) {},
                       .isMounted = [this] { return mounted; },
                       .showSignInPopup = [this](const CreateWindowRequest& request) {
                         popups.push_back(request);
                         return readyTask(true);
                       }});
    shell->start(startTray);
  }

  FakeController& controllerOf(const std::string& tabId) {
    // Views are keyed by "tab-webview-" plus the tab id, so tab "tab-0" is found under
    // "tab-webview-tab-0".
    return webViews.byKey("tab-webview-" + tabId)->controller;
  }

  // A call from the tab's page as the relay hands it over, as JSON.
  std::string callFromPage(const std::string& tabId, const std::string& name, const std::string& argumentsJson) {
    // Calls the script handler the shell installed on that tab's controller, passing the parsed
    // JSON array as the argument list. The handler must finish at once, and its reply is encoded
    // back to JSON for comparison.
    auto task = controllerOf(tabId).scriptHandler(name, parseJson(argumentsJson)->asList());
    EXPECT_TRUE(task.done());
    return encodeJson(task.result());
  }
};

// Notes which start-up steps have happened whenever the updater is reached.
class OrderRecordingUpdater : public AutoUpdaterBackend {
 public:
  explicit OrderRecordingUpdater(std::function<void(std::string)> note) : note_(std::move(note)) {}
  // Only the feed URL step reports, so each start-up adds a single "updater" entry.
  Task<void> setFeedURL(std::string) override {
    note_("updater");
    co_return;
  }
  Task<void> setScheduledCheckInterval(int64_t) override { co_return; }
  Task<void> checkForUpdates(bool) override { co_return; }

 private:
  std::function<void(std::string)> note_;
};

// The engine gets the home page before anything that can wait: the home
// tab's view exists with its URL when the tray starts, and the tray, the
// notification set-up and the updater all start within start().
TEST_F(ShellServicesTest, StartLoadsTheHomeTabBeforeTheDesktopServices) {
  std::vector<std::string> steps;
  // Each entry captures how many views exist and how many notification set-ups have run at the
  // moment that step is reached.
  auto note = [&](const std::string& step) {
    steps.push_back(step + ": " + std::to_string(webViews.views.size()) + " view(s), notifications " +
                    std::to_string(notifications->initializeCalls));
  };
  startTray = [&] { note("tray"); };
  autoUpdater = std::make_shared<OrderRecordingUpdater>(note);
  start();
  // The tray saw the home view but no notification set-up yet, and the updater ran after
  // notifications had been set up once.
  EXPECT_EQ(steps, (std::vector<std::string>{"tray: 1 view(s), notifications 0",
                                             "updater: 1 view(s), notifications 1"}));
  ASSERT_EQ(webViews.views.size(), 1u);
  EXPECT_EQ(webViews.views[0]->params.initialUrl, "https://app.tolva.ai/specs");
}

TEST_F(ShellServicesTest, NotificationClicksLoadTheTargetInTheActiveTabAndBringTheWindowForward) {
  start();
  shell->tabs().addTabWithUrl("https://app.tolva.ai/specs/7");
  // Tab-1 was the newest tab; activating tab-0 makes it the target for clicks.
  shell->tabs().activate("tab-0");
  ASSERT_EQ(notifications->initializeCalls, 1);

  // A relative target is resolved against the server base, and the click's activation token is
  // passed along with the show call.
  notifications->click("/specs/42", "wayland-token");
  notifications->click("https://elsewhere.example/page");
  // Clicks whose target gives nothing to load still bring the window.
  notifications->click(std::string());
  notifications->click(std::nullopt, "other-token");
  // A javascript: target loads nothing, but the window is still shown.
  notifications->click("javascript:alert(1)");
  EXPECT_EQ(controllerOf("tab-0").loads,
            (std::vector<std::string>{"https://app.tolva.ai/specs/42", "https://elsewhere.example/page"}));
  EXPECT_TRUE(controllerOf("tab-1").loads.empty());
  // Five clicks give five show calls, and only the clicks that carried a token pass it on.
  EXPECT_EQ(runnerCalls, (std::vector<std::string>{R"(show {"activationToken":"wayland-token"})", "show", "show",
                                                   R"(show {"activationToken":"other-token"})", "show"}));
}

TEST_F(ShellServicesTest, NotificationClicksWithoutAWebViewOnlyBringTheWindowForward) {
  start(/*withWebViews=*/false);
  // Without a view factory the click adds no tab and does nothing beyond showing the window.
  notifications->click("/specs/42", "token");
  EXPECT_EQ(shell->tabs().tabs().size(), 1u);
  EXPECT_EQ(runnerCalls, (std::vector<std::string>{R"(show {"activationToken":"token"})"}));
}

TEST_F(ShellServicesTest, TheMcpSurfaceOpensInTheActiveTabAndRaisesTheWindow) {
  start();
  shell->tabs().addTabWithUrl("https://app.tolva.ai/specs/7");
  // The tray reaches the shell through the entry-actions holder.
  EXPECT_TRUE(entryActions.openMcpSurface());
  // The surface URL is the server base followed by "/settings/integrations#desktop-mcp".
  EXPECT_EQ(controllerOf("tab-1").loads,
            (std::vector<std::string>{"https://app.tolva.ai/settings/integrations#desktop-mcp"}));
  EXPECT_TRUE(controllerOf("tab-0").loads.empty());
  EXPECT_EQ(shell->tabs().tabs().size(), 2u);
  EXPECT_EQ(runnerCalls, (std::vector<std::string>{"show"}));

  // Destroying the shell releases its registration with the entry-actions holder.
  shell.reset();
  EXPECT_FALSE(entryActions.openMcpSurface()) << "a shell that is gone is no longer reachable";
}

TEST_F(ShellServicesTest, TheMcpSurfaceOpensInANewTabBeforeAnyWebViewExists) {
  config.update("https://app.tolva.ai/").result();
  start(/*withWebViews=*/false);
  // With no view to load into, a new tab is added at the end and made active instead.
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
  // Each tab keeps its own badge count and the runner receives the sum: 2, then 2+3=5, and 2 again
  // once tab-1 closes.
  EXPECT_EQ(callFromPage("tab-0", "setBadge", R"([{"count":2}])"), R"({"ok":true,"count":2})");
  EXPECT_EQ(callFromPage("tab-1", "setBadge", R"([{"count":3}])"), R"({"ok":true,"count":3})");
  // The theme call is forwarded to the runner and also switches the shell's ThemeController to
  // dark.
  EXPECT_EQ(callFromPage("tab-1", "setTheme", R"([{"mode":"dark","background":"#1B1E24"}])"), R"({"ok":true})");
  EXPECT_EQ(theme.mode(), ThemeMode::dark);
  // A snoozable repair status makes the MCP indicator's pill visible.
  EXPECT_EQ(callFromPage("tab-0", "setMcpStatus", R"([{"kind":"repair","label":"Fix MCP","visibility":"snoozable"}])"),
            R"({"ok":true})");
  EXPECT_TRUE(shell->mcpIndicator().pill().visible);
  // A missing body is answered as an empty string.
  EXPECT_EQ(callFromPage("tab-0", "showNotification", R"([{"title":"Done","target":"/specs/1"}])"),
            R"({"ok":true,"title":"Done","body":"","target":"/specs/1"})");
  ASSERT_EQ(notifications->shown.size(), 1u);
  // An unknown handler name is answered with ok false and an error text, not an exception.
  EXPECT_EQ(callFromPage("tab-0", "nope", "[]"), R"({"ok":false,"error":"unknown handler: nope"})");

  // Closing a tab takes its count out of the dock badge.
  shell->tabs().closeTab("tab-1");
  EXPECT_EQ(runnerCalls, (std::vector<std::string>{R"(setBadge {"count":2})", R"(setBadge {"count":5})",
                                                   R"(setTheme {"mode":"dark","background":"#1B1E24"})",
                                                   R"(setBadge {"count":2})"}));
}

TEST_F(ShellServicesTest, WindowRequestsGoToThePopupOrANewTab) {
  start();
  // A sign-in host goes to the popup seam, and its window id is passed through unchanged.
  CreateWindowRequest signIn{.url = std::string("https://accounts.google.com/o/oauth2"), .windowId = 4};
  EXPECT_TRUE(shell->openWindow(signIn).result());
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].windowId, 4);

  // Any other host opens as a new active tab.
  EXPECT_TRUE(shell->openWindow({.url = std::string("https://docs.example/a"), .windowId = 5}).result());
  EXPECT_EQ(shell->tabs().activeTab()->url, "https://docs.example/a");

  mounted = false;
  // Once the page is unmounted, the request is declined and no tab is added.
  EXPECT_FALSE(shell->openWindow({.url = std::string("https://docs.example/b"), .windowId = 6}).result());
  EXPECT_EQ(shell->tabs().tabs().size(), 2u);
}

// --- the keyboard ----------------------------------------------------------

// Runs the shell's command named `name` as its "app." action would.
void runCommand(ShellServices& shell, const std::string& name) {
  // Stops at the first command with that name. A command with no isEnabled is always runnable, and
  // a disabled one is skipped silently.
  for (const ShellCommand& command : shell.commands())
    if (command.name == name) {
      if (!command.isEnabled || command.isEnabled()) command.run();
      return;
    }
  ADD_FAILURE() << "no command " << name;
}

bool commandEnabled(ShellServices& shell, const std::string& name) {
  for (const ShellCommand& command : shell.commands())
    if (command.name == name) return !command.isEnabled || command.isEnabled();
  ADD_FAILURE() << "no command " << name;
  return false;
}

TEST_F(ShellServicesTest, EveryShortcutNamesACommandOfTheShellOrOfThePage) {
  start();
  std::set<std::string> names;
  // insert().second is false for a repeated name, so duplicate command names fail here.
  for (const ShellCommand& command : shell->commands()) EXPECT_TRUE(names.insert(command.name).second) << command.name;
  // The page's own actions: dialogs, windows and the application.
  for (const char* pageAction : {"server-base", "shortcuts", "quit"}) names.insert(pageAction);
  // Every shortcut's action must be a shell command or one of the three page actions added above.
  for (const Shortcut& shortcut : applicationShortcuts()) EXPECT_TRUE(names.count(std::string(shortcut.action))) << shortcut.action;
}

TEST_F(ShellServicesTest, PageCommandsReachTheActiveTabOnly) {
  start();
  shell->tabs().addTab();
  // These commands reach only the active tab, which is tab-1 after addTab.
  for (const char* name : {"reload", "reload-bypassing-cache", "print"}) runCommand(*shell, name);
  EXPECT_EQ(controllerOf("tab-1").calls, (std::vector<std::string>{"reload", "reload bypassing cache", "print"}));
  EXPECT_TRUE(controllerOf("tab-0").calls.empty());

  // reloadTab targets the named tab whether or not it is active.
  shell->reloadTab("tab-0");
  EXPECT_EQ(controllerOf("tab-0").calls, (std::vector<std::string>{"reload"})) << "the context menu's Reload";
}

TEST_F(ShellServicesTest, ForwardStepsOnlyWhenTheTabCan) {
  start();
  // The fake controller reports that it cannot go forward until canGoForwardAnswer is set, so no
  // call is made.
  runCommand(*shell, "forward");
  EXPECT_TRUE(controllerOf("tab-0").calls.empty());
  controllerOf("tab-0").canGoForwardAnswer = true;
  runCommand(*shell, "forward");
  EXPECT_EQ(controllerOf("tab-0").calls, (std::vector<std::string>{"forward"}));
}

TEST_F(ShellServicesTest, EscapeStopsOnlyWhileTheActiveTabLoadsAndTheFindBarIsClosed) {
  start();
  auto& view = *webViews.byKey("tab-webview-tab-0");
  EXPECT_FALSE(commandEnabled(*shell, "stop")) << "a page that loads nothing keeps its Escape";
  // Starts a load through the event the factory captured for the home tab.
  view.params.events.onLoadingChanged(view.controller, true);
  EXPECT_TRUE(commandEnabled(*shell, "stop"));
  shell->openFind();
  EXPECT_FALSE(commandEnabled(*shell, "stop")) << "Escape closes the find bar first";
  shell->find().close();
  runCommand(*shell, "stop");
  EXPECT_EQ(view.controller.calls.back(), "stop");
  // Once the load ends, Escape is no longer taken by stop.
  view.params.events.onLoadingChanged(view.controller, false);
  EXPECT_FALSE(commandEnabled(*shell, "stop"));
}

TEST_F(ShellServicesTest, TabCommands) {
  start();
  auto& tabs = shell->tabs();
  auto activeId = [&] { return tabs.activeTab()->id; };
  // Two new tabs give ids tab-0 to tab-2, opened at the home URL, with the newest active.
  runCommand(*shell, "new-tab");
  runCommand(*shell, "new-tab");
  EXPECT_EQ(tabs.tabs().back()->url, "https://app.tolva.ai/specs");
  EXPECT_EQ(activeId(), "tab-2");
  // next-tab wraps from the last tab to the first, and previous-tab wraps back.
  runCommand(*shell, "next-tab");
  EXPECT_EQ(activeId(), "tab-0");
  runCommand(*shell, "previous-tab");
  EXPECT_EQ(activeId(), "tab-2");
  // The "tab-N" commands select by position, so "tab-2" selects the second tab, tab-1, and "tab-8"
  // does nothing with three tabs.
  runCommand(*shell, "tab-2");
  EXPECT_EQ(activeId(), "tab-1");
  runCommand(*shell, "tab-8");
  EXPECT_EQ(activeId(), "tab-1") << "no eighth tab";
  runCommand(*shell, "last-tab");
  EXPECT_EQ(activeId(), "tab-2");

  EXPECT_FALSE(commandEnabled(*shell, "reopen-closed-tab"));
  runCommand(*shell, "close-tab");
  EXPECT_EQ(tabs.tabs().size(), 2u);
  // Closing a tab also removes its view from the factory.
  EXPECT_FALSE(webViews.byKey("tab-webview-tab-2"));
  runCommand(*shell, "reopen-closed-tab");
  // The reopened tab gets a fresh id, tab-3, and goes back to index 2, where the closed tab was.
  EXPECT_EQ(activeId(), "tab-3");
  EXPECT_EQ(tabs.activeIndex(), 2);

  tabs.closeOtherTabs("tab-3");
  EXPECT_FALSE(commandEnabled(*shell, "close-tab")) << "the last tab stays";
}

TEST_F(ShellServicesTest, ZoomAppliesToEveryTabAndIsKept) {
  // The level is stored as text and read back at start.
  preferences.values[kZoomLevelKey] = "1.25";
  start();
  EXPECT_EQ(controllerOf("tab-0").zoomLevel, 1.25) << "the stored level applies from the start";
  shell->tabs().addTab();
  EXPECT_EQ(controllerOf("tab-1").zoomLevel, 1.25) << "and to new tabs";
  runCommand(*shell, "zoom-in");
  // The level is shared by every tab and written back to preferences in shortest form.
  EXPECT_EQ(controllerOf("tab-0").zoomLevel, 1.5);
  EXPECT_EQ(controllerOf("tab-1").zoomLevel, 1.5);
  EXPECT_EQ(preferences.values[kZoomLevelKey], "1.5");
  runCommand(*shell, "zoom-out");
  runCommand(*shell, "zoom-out");
  // Zoom steps do not follow one fixed increment: two zoom-outs from 1.5 land on 1.1.
  EXPECT_EQ(controllerOf("tab-0").zoomLevel, 1.1);
  runCommand(*shell, "zoom-reset");
  EXPECT_EQ(controllerOf("tab-1").zoomLevel, 1.0);
  // A level of 1.0 is stored as "1".
  EXPECT_EQ(preferences.values[kZoomLevelKey], "1");
}

TEST_F(ShellServicesTest, FindSearchesTheTabItOpenedOverAndCountsMatches) {
  start();
  shell->tabs().addTab();
  auto& find = shell->find();
  auto& page = controllerOf("tab-1");
  runCommand(*shell, "find");
  EXPECT_TRUE(find.isOpen());
  EXPECT_TRUE(page.calls.empty()) << "an empty text searches nothing";

  find.search("spec");
  // search() hands the controller a callback for the match count, and the label stays empty until
  // that callback is answered.
  ASSERT_TRUE(page.findResult);
  EXPECT_EQ(find.matchLabel(), "") << "no answer yet";
  page.findResult(3);
  EXPECT_EQ(find.matchLabel(), "3 matches");
  runCommand(*shell, "find-next");
  runCommand(*shell, "find-previous");

  // Keeps the "spec" search's callback; after the new search starts, any answer through it is
  // ignored.
  auto stale = page.findResult;
  find.search("specs");
  stale(7);
  EXPECT_EQ(find.matchLabel(), "") << "an earlier search's late answer is dropped";
  // A count above kFindMatchLimit is shown as more than the limit.
  page.findResult(kFindMatchLimit + 1);
  EXPECT_EQ(find.matchLabel(), "More than 1000 matches");

  // Switching tabs ends the find on the page it was over ("finish find") and closes the bar.
  shell->tabs().activate("tab-0");
  EXPECT_FALSE(find.isOpen()) << "another tab closes the bar";
  EXPECT_EQ(page.calls, (std::vector<std::string>{"find spec", "find next", "find previous", "find specs", "finish find"}));
  EXPECT_TRUE(controllerOf("tab-0").calls.empty());
  EXPECT_FALSE(commandEnabled(*shell, "find-next"));

  // Reopening keeps the last text and searches the tab that is now active.
  runCommand(*shell, "find");
  EXPECT_EQ(find.text(), "specs");
  EXPECT_EQ(controllerOf("tab-0").calls, (std::vector<std::string>{"find specs"})) << "reopening searches again";
}

TEST_F(ShellServicesTest, FindClosesQuietlyWhenItsTabCloses) {
  start();
  shell->tabs().addTab();
  shell->openFind();
  shell->find().search("x");
  // Closing the tab the bar was searching closes the bar.
  shell->tabs().closeTab("tab-1");
  EXPECT_FALSE(shell->find().isOpen());
}

TEST(FindMatchLabel, Wording) {
  // No count yet gives an empty label, while zero gives "No matches".
  EXPECT_EQ(findMatchLabel(std::nullopt), "");
  EXPECT_EQ(findMatchLabel(0), "No matches");
  EXPECT_EQ(findMatchLabel(1), "1 match");
  EXPECT_EQ(findMatchLabel(2), "2 matches");
  EXPECT_EQ(findMatchLabel(kFindMatchLimit), "1000 matches");
  EXPECT_EQ(findMatchLabel(kFindMatchLimit + 1), "More than 1000 matches");
}

}  // namespace
}  // namespace tolva

namespace tolva {
namespace {

struct RecordingLauncher : UrlLauncher {
  std::vector<std::string> launched;
  // Records each URI and reports every launch as successful.
  Task<bool> launch(const std::string& uri) override {
    launched.push_back(uri);
    co_return true;
  }
};

TEST_F(ShellServicesTest, AFinishedDownloadIsAnnouncedWithOpenAndShowInFolder) {
  auto launcher = std::make_shared<RecordingLauncher>();
  urlLauncher = launcher;
  // A folder under the test temp dir, removed at the end of the test.
  std::string folder = ::testing::TempDir() + "tolva-shell-downloads";
  downloadFolder = [folder] { return folder; };
  start();
  const WebViewEvents& events = webViews.byKey("tab-webview-tab-0")->params.events;
  ASSERT_TRUE(events.onDownloadDestination);
  // The directory part of the suggested name is dropped, so "../notes.txt" is saved directly as
  // folder + "/notes.txt".
  EXPECT_EQ(events.onDownloadDestination({1, "../notes.txt", false}), folder + "/notes.txt");
  // The notice names the file from the path it was saved to.
  events.onDownloadFinished(1, "/tmp/saved/notes.txt");
  ASSERT_EQ(notifications->shownWithButtons.size(), 1u);
  auto& shown = notifications->shownWithButtons[0];
  EXPECT_EQ(shown.title, "Download complete");
  EXPECT_EQ(shown.body, "notes.txt");
  ASSERT_EQ(shown.buttons.size(), 2u);
  EXPECT_EQ(shown.buttons[0].label, "Open");
  EXPECT_EQ(shown.buttons[1].label, "Show in Folder");
  shown.buttons[0].onInvoked();
  shown.buttons[1].onInvoked();
  // Open launches the saved file's file URI, and Show in Folder launches the URI of its parent
  // directory.
  EXPECT_EQ(launcher->launched, (std::vector<std::string>{"file:///tmp/saved/notes.txt", "file:///tmp/saved"}));
  std::filesystem::remove_all(folder);
}

TEST_F(ShellServicesTest, AFailedLoadGetsTheFailurePageInTheThemesColours) {
  // The theme is applied before start so the failure page uses its background colour.
  theme.apply(ThemeMode::dark, Color::fromArgb(0xFF202124));
  start();
  FakeController& controller = controllerOf("tab-0");
  webViews.byKey("tab-webview-tab-0")->params.events.onReceivedError(
      controller, {std::string("https://app.tolva.ai/specs"), true}, {"G_RESOLVER_ERROR_NOT_FOUND", "not found"});
  ASSERT_EQ(controller.ownPages.size(), 1u);
  EXPECT_NE(controller.ownPages[0].html.find("background:" + Color::fromArgb(0xFF202124).css()), std::string::npos);
}

TEST_F(ShellServicesTest, ATabsWindowRequestOpensRightAfterIt) {
  start();
  shell->tabs().addTab();  // tab-0 tab-1, the page in tab-0 opens a window
  auto opener = webViews.byKey("tab-webview-tab-0");
  ASSERT_TRUE(opener);
  CreateWindowRequest request{.url = std::string("https://docs.example/a"), .windowId = 5};
  // The new tab is inserted right after its opener, giving tab-0, tab-2, tab-1, and it becomes the
  // active tab.
  EXPECT_TRUE(opener->params.events.onCreateWindow(opener->controller, request).result());
  std::vector<std::string> ids;
  for (const auto& tab : shell->tabs().tabs()) ids.push_back(tab->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"tab-0", "tab-2", "tab-1"}));
  EXPECT_EQ(shell->tabs().activeTab()->url, "https://docs.example/a");
}

TEST_F(ShellServicesTest, ClosingTheWindowWithoutATrayMinimisesIt) {
  start();  // no tray plug-in: no host
  // Without a tray host, closing minimises the window.
  shell->closeWindow();
  EXPECT_EQ(runnerCalls, std::vector<std::string>{"minimize"});
}

}  // namespace
}  // namespace tolva

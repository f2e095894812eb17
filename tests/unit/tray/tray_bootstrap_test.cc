/*
 * Tests TrayBootstrap and TrayService against a recording tray plug-in and an in-process runner.
 * initialize() registers a tray listener, sets the icon for the taskbar theme it reads from the
 * system theme channel, hooks theme announcements and installs a three-entry menu, in that order
 * as the failure cases show. Any failing step ends initialize with a single "[tray] initialize
 * failed" log instead of an exception. After start-up, tray events go through TrayService, which
 * sends "show" or "quit" over the window channel, pops up the menu or runs the MCP action; theme
 * announcements swap the icon.
 */
#include "tray/tray_bootstrap.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "channels/in_process_messenger.h"
#include "channels/method_channel.h"
#include "core/json.h"

namespace tolva {
namespace {

// Records what the bootstrap asks of the tray; any one step can fail.
class FakeTrayPlugin : public TrayPlugin {
 public:
  void addListener(TrayListener& l) override {
    // Throwing here stands for a host with no status area and must stop initialize before anything
    // else happens.
    if (failAddListener) throw std::runtime_error("no status area");
    listener = &l;
  }
  void removeListener(TrayListener& l) override {
    // Only the listener that was registered is cleared; any other reference is ignored.
    if (listener == &l) listener = nullptr;
  }
  Task<void> setIcon(const std::string& assetPath) override {
    // The throw comes before push_back, so a rejected icon is never recorded; the re-swap test
    // relies on this.
    if (failSetIcon) throw std::runtime_error("icon rejected");
    icons.push_back(assetPath);
    co_return;
  }
  Task<void> setContextMenu(const std::vector<TrayMenuEntry>& items) override {
    if (failSetMenu) throw std::runtime_error("menu rejected");
    menu = items;
    co_return;
  }
  Task<void> popUpContextMenu() override {
    ++popUps;
    co_return;
  }
  bool hasHost() const override { return true; }

  bool failAddListener = false, failSetIcon = false, failSetMenu = false;
  TrayListener* listener = nullptr;
  std::vector<std::string> icons;
  std::vector<TrayMenuEntry> menu;
  int popUps = 0;
};

// The runner's side of the two channels the tray uses.
struct Runner {
  InProcessMessengerPair pair;
  MethodChannel window{pair.runnerSide(), kWindowChannel};
  MethodChannel theme{pair.runnerSide(), kSystemThemeChannel};
  std::vector<std::string> windowCalls;

  // Each window call is recorded as the method name, plus " " and the JSON arguments when they are
  // not null, and is always answered with success.
  Runner() {
    window.setMethodCallHandler([this](const MethodCall& call) {
      windowCalls.push_back(call.method + (call.arguments.isNull() ? "" : " " + encodeJson(call.arguments)));
      return MethodReply::success();
    });
  }
  void answerTheme(MethodReply reply) {
    theme.setMethodCallHandler([reply](const MethodCall& call) {
      return call.method == "getTaskbarTheme" ? reply : MethodReply::notImplemented();
    });
  }
  void announceTheme(Value arguments) {
    // Sends a notification from the runner side to the library side, where SystemThemeChannel
    // receives it.
    MethodChannel(pair.runnerSide(), kSystemThemeChannel).notify("taskbarThemeChanged", std::move(arguments));
  }
};

// Member order matters: runner owns the messenger pair that window and themeChannel use, and
// bootstrap needs service, themeChannel and tray to exist first.
struct Fixture {
  Runner runner;
  NativeWindowController window{runner.pair.librarySide()};
  int mcpOpened = 0;
  // The MCP action only counts calls, so tests can see whether the "mcp" key reached it.
  TrayService service{window, [this]() -> Task<void> {
                        ++mcpOpened;
                        co_return;
                      }};
  SystemThemeChannel themeChannel{runner.pair.librarySide()};
  FakeTrayPlugin tray;
  TrayBootstrap bootstrap{service, themeChannel, &tray};

  // Captures stdout around initialize, which must finish inline. result() would rethrow any
  // escaping exception, so every passing case also shows initialize kept its failures to the log.
  std::string initializeAndCaptureLog() {
    testing::internal::CaptureStdout();
    auto task = bootstrap.initialize();
    EXPECT_TRUE(task.done());
    task.result();
    return testing::internal::GetCapturedStdout();
  }
};

TEST(TrayBootstrap, SetsTheIconForTheTaskbarThemeAndTheThreeEntryMenu) {
  struct Case {
    const char* name;
    std::optional<MethodReply> reply;  // none: the runner has no handler
    const char* icon;
    const char* log;
  };
  // Only the runner's error reply is logged; a reply without a value and a missing handler quietly
  // choose the light icon.
  const Case cases[] = {
      {"dark taskbar", MethodReply::success("dark"), kTrayDarkIcon, ""},
      {"light taskbar", MethodReply::success("light"), kTrayLightIcon, ""},
      {"a reply without a value", MethodReply::success(), kTrayLightIcon, ""},
      {"no handler in the runner", std::nullopt, kTrayLightIcon, ""},
      {"the runner fails", MethodReply::error("portal", "no portal"), kTrayLightIcon,
       "[tray] getTaskbarTheme failed: portal: no portal\n"},
  };
  for (const auto& c : cases) {
    Fixture f;
    if (c.reply) f.runner.answerTheme(*c.reply);
    EXPECT_EQ(f.initializeAndCaptureLog(), c.log) << c.name;
    EXPECT_EQ(f.tray.icons, std::vector<std::string>{c.icon}) << c.name;
    EXPECT_EQ(f.tray.menu, (std::vector<TrayMenuEntry>{{"show", "Show Tolva AI"},
                                                        {"mcp", "Install Tolva MCP\u2026"},
                                                        {"quit", "Quit Tolva AI"}}))
        << c.name;
  }
}

TEST(TrayBootstrap, AFailingStepSkipsTheRestAndLogsOnce) {
  struct Case {
    const char* name;
    // A pointer to the fake's bool member, so each case switches on a different failing step.
    bool FakeTrayPlugin::*fail;
    const char* log;
    std::size_t icons;
    bool hooked;
  };
  const Case cases[] = {
      {"registering the listener", &FakeTrayPlugin::failAddListener, "[tray] initialize failed: no status area\n", 0, false},
      {"setting the first icon", &FakeTrayPlugin::failSetIcon, "[tray] initialize failed: icon rejected\n", 0, false},
      {"setting the menu", &FakeTrayPlugin::failSetMenu, "[tray] initialize failed: menu rejected\n", 1, true},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.tray.*c.fail = true;
    EXPECT_EQ(f.initializeAndCaptureLog(), c.log) << c.name;
    EXPECT_EQ(f.tray.icons.size(), c.icons) << c.name;
    EXPECT_TRUE(f.tray.menu.empty()) << c.name;
    // Clears the icon failure so the announcement below can add an icon; only an installed hook
    // produces one.
    f.tray.failSetIcon = false;
    f.runner.announceTheme(ValueMap{{"mode", "dark"}});
    EXPECT_EQ(f.tray.icons.size(), c.icons + (c.hooked ? 1 : 0)) << c.name << ": icon swaps only once hooked";
  }
}

TEST(TrayBootstrap, NoTrayPluginIsLoggedAndStartUpGoesOn) {
  Runner runner;
  NativeWindowController window(runner.pair.librarySide());
  TrayService service(window, nullptr);
  SystemThemeChannel channel(runner.pair.librarySide());
  TrayBootstrap bootstrap(service, channel, nullptr);
  testing::internal::CaptureStdout();
  bootstrap.initialize().result();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[tray] initialize failed: no tray plug-in is registered\n");
}

TEST(TrayBootstrap, ThemeChangesSwapTheIcon) {
  Fixture f;
  f.initializeAndCaptureLog();
  f.tray.icons.clear();
  // Only mode "dark" gives the dark icon; an unknown mode, a missing mode and a null mode all give
  // the light one.
  const std::pair<Value, const char*> cases[] = {
      {ValueMap{{"mode", "dark"}}, kTrayDarkIcon},
      {ValueMap{{"mode", "light"}}, kTrayLightIcon},
      {ValueMap{{"mode", "sepia"}}, kTrayLightIcon},
      {ValueMap{}, kTrayLightIcon},
      {ValueMap{{"mode", nullptr}}, kTrayLightIcon},
  };
  std::vector<std::string> expected;
  for (const auto& [arguments, icon] : cases) {
    f.runner.announceTheme(arguments);
    expected.push_back(icon);
  }
  // Neither a non-map value nor null reaches the icon.
  f.runner.announceTheme(Value("dark"));  // not a map: ignored
  f.runner.announceTheme(Value());
  EXPECT_EQ(f.tray.icons, expected);

  f.tray.failSetIcon = true;
  testing::internal::CaptureStdout();
  // A setIcon failure during a swap is logged as "theme re-swap failed" and leaves the icon list
  // unchanged.
  f.runner.announceTheme(ValueMap{{"mode", "dark"}});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[tray] theme re-swap failed: icon rejected\n");
  EXPECT_EQ(f.tray.icons, expected) << "the old icon stays";
}

TEST(TrayBootstrap, ThemeChangesBeforeInitializeAreIgnored) {
  Fixture f;
  // Before initialize nothing is hooked, so the announcement changes no icon.
  f.runner.announceTheme(ValueMap{{"mode", "dark"}});
  EXPECT_TRUE(f.tray.icons.empty());
}

TEST(TrayBootstrap, TrayEventsReachTheWindowTheMenuAndTheService) {
  Fixture f;
  f.initializeAndCaptureLog();
  ASSERT_NE(f.tray.listener, nullptr);
  // An empty activation token sends a bare "show" with no arguments.
  f.tray.listener->onTrayIconMouseDown("");
  EXPECT_EQ(f.runner.windowCalls, std::vector<std::string>{"show"});
  // A right click only pops up the menu and sends no window call.
  f.tray.listener->onTrayIconRightMouseDown();
  EXPECT_EQ(f.tray.popUps, 1);
  f.tray.listener->onTrayMenuItemClick("mcp");
  EXPECT_EQ(f.mcpOpened, 1);
  f.tray.listener->onTrayMenuItemClick("quit");
  EXPECT_EQ(f.runner.windowCalls, (std::vector<std::string>{"show", "quit"}));
}

TEST(TrayBootstrap, AnActivationWithTheHostsTokenShowsTheWindowWithIt) {
  Fixture f;
  f.initializeAndCaptureLog();
  // A non-empty token is forwarded as the "activationToken" argument of "show".
  f.tray.listener->onTrayIconMouseDown("kwin-token-7");
  EXPECT_EQ(f.runner.windowCalls, std::vector<std::string>{R"(show {"activationToken":"kwin-token-7"})"});
}

TEST(TrayService, MenuKeysDispatchAndUnknownKeysDoNothing) {
  // Keys match exactly and by case: "mcp" runs the MCP action without a window call, and "hide",
  // "" and "Show" do nothing.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"show", {"show"}}, {"quit", {"quit"}}, {"mcp", {}}, {"hide", {}}, {"", {}}, {"Show", {}},
  };
  for (const auto& [key, calls] : cases) {
    Fixture f;
    f.service.onMenuItemSelected(key).result();
    EXPECT_EQ(f.runner.windowCalls, calls) << key;
    EXPECT_EQ(f.mcpOpened, std::string(key) == "mcp" ? 1 : 0) << key;
  }
}

TEST(TrayService, WindowCallsWithoutARunnerHandlerAreDropped) {
  // With no runner handler on the window channel and a null MCP action, none of the three keys may
  // throw.
  InProcessMessengerPair pair;  // nobody answers "tolva/window"
  NativeWindowController window(pair.librarySide());
  TrayService service(window, nullptr);
  EXPECT_NO_THROW(service.onMenuItemSelected("show").result());
  EXPECT_NO_THROW(service.onMenuItemSelected("quit").result());
  EXPECT_NO_THROW(service.onMenuItemSelected("mcp").result()) << "no MCP action set";
}

}  // namespace
}  // namespace tolva

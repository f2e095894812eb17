/*
 * Tests setThemeHandler end to end over an in-process messenger pair. runnerChannel plays the
 * runner and records every MethodCall, and nativeTheme is the library side the handler sends
 * through. A valid mode is trimmed and lowercased, then applied with the parsed background to the
 * ThemeController before the native "setTheme" call. The background goes across as the caller's
 * raw text, or "" when it is not text. A bad mode returns an {"ok": false} map with nothing
 * changed and no call made; native error replies are swallowed, while other native exceptions
 * surface from the task after the controller has already changed.
 */
#include "theme/set_theme_handler.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "channels/in_process_messenger.h"
#include "channels/method_channel.h"

namespace tolva {
namespace {

// The runner end of the theme channel, recording what reaches it.
class SetThemeHandlerTest : public testing::Test {
 protected:
  // The lambda copies reply, so every call the runner receives gets the same answer. Until this
  // runs the runner has no handler at all, which is the case
  // ControllerChangesEvenWithoutANativeHandler relies on.
  void serveThemeChannel(MethodReply reply) {
    runnerChannel.setMethodCallHandler([this, reply](const MethodCall& call) {
      calls.push_back(call);
      return reply;
    });
  }
  // The in-process messenger answers inline, so the handler's task must already be finished here;
  // result() then returns its map without any event loop.
  ValueMap run(ValueMap args) {
    auto task = setThemeHandler(controller, nativeTheme, args);
    EXPECT_TRUE(task.done());
    return task.result();
  }

  // Declared before the channels because members are initialised in declaration order and both
  // channels take one of its sides.
  InProcessMessengerPair messengers;
  MethodChannel runnerChannel{messengers.runnerSide(), kThemeChannel};
  PlatformNativeThemeChannel nativeTheme{messengers.librarySide()};
  ThemeController controller;
  std::vector<MethodCall> calls;
};

TEST_F(SetThemeHandlerTest, AppliesTheColourAndSendsTheRawText) {
  serveThemeChannel(MethodReply::success());
  // " #ABCD " is read as #RGBA with each digit doubled, giving AA, BB, CC and alpha DD, so
  // 0xDDAABBCC in ARGB. The mode reaches the runner trimmed and lowercased, but the background
  // goes across untrimmed.
  EXPECT_EQ(run({{"mode", " Dark "}, {"background", " #ABCD "}}), (ValueMap{{"ok", true}}));
  EXPECT_EQ(controller.mode(), ThemeMode::dark);
  EXPECT_EQ(controller.background(), Color::fromArgb(0xDDAABBCC));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "setTheme");
  EXPECT_EQ(calls[0].arguments, Value(ValueMap{{"mode", "dark"}, {"background", " #ABCD "}}));
}

TEST_F(SetThemeHandlerTest, BackgroundThatIsNotTextSendsEmptyAndUsesTheDefault) {
  serveThemeChannel(MethodReply::success());
  controller.apply(ThemeMode::dark, Color::fromArgb(0xFF000000));
  // 42 is not text, so the dark default 0xFF1B1E24 replaces the black applied just above, and the
  // runner receives "".
  run({{"mode", "dark"}, {"background", 42}});
  EXPECT_EQ(controller.background(), Color::fromArgb(0xFF1B1E24));
  EXPECT_EQ(calls.at(0).arguments["background"], Value(""));

  // "red" is text the parser does not accept, so the light default is used, but the runner still
  // gets "red" as written.
  run({{"mode", "light"}, {"background", "red"}});
  EXPECT_EQ(controller.background(), Color::fromArgb(0xFFF8FAFC));
  EXPECT_EQ(calls.at(1).arguments["background"], Value("red"));
}

TEST_F(SetThemeHandlerTest, BadModeChangesNothingAndCallsNoOne) {
  serveThemeChannel(MethodReply::success());
  int notifications = 0;
  controller.addListener([&] { ++notifications; });
  ValueMap failure{{"ok", false}, {"error", "setTheme requires \"mode\" to be \"light\" or \"dark\""}};
  // None of these carries a text mode of exactly "light" or "dark": missing, "system", empty, a
  // number, or only a background.
  for (const ValueMap& args : {ValueMap{}, ValueMap{{"mode", "system"}}, ValueMap{{"mode", ""}},
                               ValueMap{{"mode", 1}}, ValueMap{{"background", "#000"}}})
    EXPECT_EQ(run(args), failure);
  EXPECT_EQ(notifications, 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(SetThemeHandlerTest, ControllerChangesEvenWithoutANativeHandler) {
  EXPECT_EQ(run({{"mode", "dark"}}), (ValueMap{{"ok", true}}));
  EXPECT_EQ(controller.mode(), ThemeMode::dark);
}

TEST_F(SetThemeHandlerTest, NativeErrorReplyIsDropped) {
  serveThemeChannel(MethodReply::error("bad_mode", "nope"));
  // The error reply is dropped: the result is still ok, and "#123456" without alpha becomes opaque
  // 0xFF123456.
  EXPECT_EQ(run({{"mode", "light"}, {"background", "#123456"}}), (ValueMap{{"ok", true}}));
  EXPECT_EQ(controller.background(), Color::fromArgb(0xFF123456));
}

// A native side that fails in another way: the controller has already
// changed when the failure reaches the dispatcher.
class FailingNativeTheme : public NativeThemeChannel {
 public:
  // The co_return makes this body a coroutine returning Task<void>; the throw always runs first.
  Task<void> setTheme(std::string, std::string) override {
    throw std::runtime_error("channel closed");
    co_return;
  }
};

// The handler does not throw when called; the native failure only appears from result(), after the
// mode has already become dark.
TEST(SetThemeHandler, OtherNativeFailuresPropagateAfterTheControllerChanged) {
  ThemeController controller;
  FailingNativeTheme nativeTheme;
  auto task = setThemeHandler(controller, nativeTheme, {{"mode", "dark"}});
  EXPECT_THROW(task.result(), std::runtime_error);
  EXPECT_EQ(controller.mode(), ThemeMode::dark);
}

TEST(SetThemeHandler, UnreadableComponentThrowsBeforeAnythingChanges) {
  ThemeController controller;
  FailingNativeTheme nativeTheme;
  // "1e400" overflows a double, so parsing throws range_error. Because the native fake would have
  // thrown runtime_error instead, this also shows the native side was never reached and the
  // controller kept its initial light mode.
  auto task = setThemeHandler(controller, nativeTheme, {{"mode", "dark"}, {"background", "rgb(1e400,0,0)"}});
  EXPECT_THROW(task.result(), std::range_error);
  EXPECT_EQ(controller.mode(), ThemeMode::light);
}

}  // namespace
}  // namespace tolva

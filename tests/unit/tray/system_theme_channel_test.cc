/*
 * Tests SystemThemeChannel, the library end of the system theme channel. isLight() asks the runner
 * "getTaskbarTheme" and treats only the exact string "dark" as dark, while a missing handler, an
 * error reply or any other value means light, with errors logged under "[tray]".
 * "taskbarThemeChanged" announcements whose arguments are a map reach onThemeChanged once it is
 * set, as a bool that is false only for mode "dark".
 */
#include "tray/system_theme_channel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "channels/in_process_messenger.h"

namespace tolva {
namespace {

using testing::ElementsAre;

class SystemThemeChannelTest : public testing::Test {
 protected:
  // Only "getTaskbarTheme" gets the given reply; any other method the channel sends is answered
  // notImplemented.
  void answer(MethodReply reply) {
    runnerChannel.setMethodCallHandler([reply](const MethodCall& call) {
      return call.method == "getTaskbarTheme" ? reply : MethodReply::notImplemented();
    });
  }
  bool isLight() {
    auto task = themeChannel.isLight();
    EXPECT_TRUE(task.done());
    return task.result();
  }
  void announce(Value arguments) { runnerChannel.notify("taskbarThemeChanged", std::move(arguments)); }

  InProcessMessengerPair messengers;
  MethodChannel runnerChannel{messengers.runnerSide(), kSystemThemeChannel};
  SystemThemeChannel themeChannel{messengers.librarySide()};
};

TEST_F(SystemThemeChannelTest, OnlyDarkIsDark) {
  answer(MethodReply::success("dark"));
  EXPECT_FALSE(isLight());
  // Case matters ("DARK"), and a null value or a number also falls back to light.
  for (Value reply : {Value("light"), Value("DARK"), Value(), Value(1)}) {
    answer(MethodReply::success(reply));
    EXPECT_TRUE(isLight()) << reply.debugString();
  }
}

TEST_F(SystemThemeChannelTest, FailuresMeanLight) {
  EXPECT_TRUE(isLight());  // no runner handler
  answer(MethodReply::error("portal", "gone"));
  // Only the error reply is captured; its log line starts with the method name and is followed by
  // the error.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(isLight());
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::StartsWith("[tray] getTaskbarTheme failed: "));
}

TEST_F(SystemThemeChannelTest, AnnouncementsReachTheCallbackOnceSet) {
  // Sent while onThemeChanged is still empty, so it is dropped rather than queued; seen ends with
  // five entries, not six.
  announce(ValueMap{{"mode", "dark"}});  // before the tray set its hook: ignored
  std::vector<bool> seen;
  themeChannel.onThemeChanged = [&](bool light) -> Task<void> {
    seen.push_back(light);
    co_return;
  };
  announce(ValueMap{{"mode", "dark"}});
  announce(ValueMap{{"mode", "light"}});
  announce(ValueMap{{"mode", "Dark"}});
  announce(ValueMap{});
  announce(ValueMap{{"mode", Value()}});
  announce(Value("dark"));  // not a map: ignored
  // "Dark", a map without "mode" and a null mode all count as light; only the non-map announcement
  // adds no entry.
  EXPECT_THAT(seen, ElementsAre(false, true, true, true, true));
}

TEST_F(SystemThemeChannelTest, EveryRunnerCallIsAnsweredWithNoValue) {
  // Any method from the runner, even an unknown one, is answered with success and a null value.
  auto reply = themeChannel._handleNativeCall({"somethingElse", Value()});
  EXPECT_EQ(reply.kind(), MethodReply::Kind::success);
  EXPECT_TRUE(reply.value().isNull());
}

}  // namespace
}  // namespace tolva

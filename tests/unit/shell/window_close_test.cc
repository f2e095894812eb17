/*
 * Tests how a window close request is handled. decideWindowClose maps whether a tray host exists
 * and whether the tray notice was already shown to an action and an announce flag. WindowCloser
 * applies that decision by sending the action through a NativeWindowController on the window
 * channel, announcing through its notify seam, and saving in preferences that the notice was
 * shown. The fixture records runner calls and notices, and its trayHost and notifyFails fields are
 * read by the seams at each close, so a test can change them between closes.
 */
#include "shell/window_close.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "channels/in_process_messenger.h"
#include "channels/method_channel.h"
#include "unit/fakes/fake_preferences_store.h"

namespace tolva {
namespace {

using Action = WindowCloseDecision::Action;
using testing_support::FakePreferences;

// Without a tray the window is always minimised and nothing is announced. With a tray it is
// hidden, and the notice is announced only if it has not been shown before.
TEST(WindowCloseTest, DecisionTable) {
  struct Case {
    bool trayHost, noticeShown;
    WindowCloseDecision expected;
  };
  const Case cases[] = {
      {false, false, {Action::minimize, false}},
      {false, true, {Action::minimize, false}},
      {true, false, {Action::hideToTray, true}},
      {true, true, {Action::hideToTray, false}},
  };
  for (const auto& c : cases) {
    // On failure the two flags are streamed, so the failing row can be identified.
    EXPECT_EQ(decideWindowClose(c.trayHost, c.noticeShown), c.expected) << c.trayHost << c.noticeShown;
  }
}

// A closer over the runner's window channel and recorded notifications.
struct WindowCloserTest : testing::Test {
  FakePreferences preferences;
  InProcessMessengerPair messengers;
  MethodChannel runner{messengers.runnerSide(), kWindowChannel};
  NativeWindowController window{messengers.librarySide()};
  std::vector<std::string> windowCalls;
  std::vector<NotificationRequest> notices;
  bool trayHost = true;
  bool notifyFails = false;
  WindowCloser closer{preferences, window,
                      {.trayHostPresent = [this] { return trayHost; },
                       .notify = [this](NotificationRequest request) -> Task<void> {
                         // Throws from the seam itself, before any task is returned, which
                         // simulates a notification service that is not there.
                         if (notifyFails) throw std::runtime_error("no notification daemon");
                         notices.push_back(std::move(request));
                         return readyTask();
                       }}};

  void SetUp() override {
    runner.setMethodCallHandler([this](const MethodCall& call) {
      windowCalls.push_back(call.method);
      return MethodReply::success();
    });
  }
  // Takes the close task's result so the whole close has finished before the checks run.
  void close() { closer.onCloseRequested().result(); }
};

TEST_F(WindowCloserTest, WithoutATrayHostTheWindowIsMinimisedAndNothingIsAnnounced) {
  trayHost = false;
  close();
  EXPECT_EQ(windowCalls, std::vector<std::string>{"minimize"});
  EXPECT_TRUE(notices.empty());
  // With no tray host the shown-flag key is never written.
  EXPECT_FALSE(preferences.values.contains(kTrayNoticeShownKey));
}

TEST_F(WindowCloserTest, TheFirstHideToTheTrayIsAnnouncedOnceAndRemembered) {
  close();
  close();
  EXPECT_EQ(windowCalls, (std::vector<std::string>{"hide", "hide"}));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].title, "Tolva AI is still running");
  // The notice carries no click target.
  EXPECT_FALSE(notices[0].target);
  EXPECT_EQ(preferences.values[kTrayNoticeShownKey], "true");

  // A later run that finds it remembered says nothing.
  WindowCloser later{preferences, window, {.trayHostPresent = [] { return true; }, .notify = {}}};
  later.onCloseRequested().result();
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(WindowCloserTest, ANoticeThatCouldNotBeShownIsTriedAgain) {
  // A failed notice still lets the window hide, but the flag stays unsaved, so the next close
  // announces again.
  notifyFails = true;
  close();
  EXPECT_EQ(windowCalls, std::vector<std::string>{"hide"});
  EXPECT_FALSE(preferences.values.contains(kTrayNoticeShownKey));
  notifyFails = false;
  close();
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(preferences.values[kTrayNoticeShownKey], "true");
}

TEST_F(WindowCloserTest, AShownNoticeThatCouldNotBeRememberedIsNotRepeatedInThisRun) {
  // With writes failing, the flag never reaches the store, yet the notice is shown once per
  // closer, so the closer must also remember it in memory.
  preferences.failWrites = true;
  close();
  close();
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(windowCalls, (std::vector<std::string>{"hide", "hide"}));
}

}  // namespace
}  // namespace tolva

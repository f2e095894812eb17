/*
 * Tests that NativeWindowController sends each call as a method of the same name on the
 * "tolva/window" channel, quietly drops a not-implemented reply or a missing handler, and lets any
 * other error reach the caller as PlatformException.
 */
#include "tray/native_window_controller.h"

#include <gtest/gtest.h>

#include "channels/in_process_messenger.h"
#include "channels/method_channel.h"

namespace tolva {
namespace {

TEST(NativeWindowController, SendsEachMethodAndDropsNotImplemented) {
  InProcessMessengerPair pair;
  NativeWindowController window(pair.librarySide());
  // No runner handler exists yet, so the call meets no receiver and must still settle without
  // throwing.
  EXPECT_NO_THROW(window.show().result()) << "no runner handler: dropped silently";

  std::vector<std::string> calls;
  MethodChannel runner(pair.runnerSide(), "tolva/window");
  runner.setMethodCallHandler([&](const MethodCall& call) {
    calls.push_back(call.method);
    if (call.method == "quit") return MethodReply::notImplemented();
    if (call.method == "hide") return MethodReply::error("boom", "failed");
    return MethodReply::success();
  });
  window.show().result();
  window.startDrag().result();
  EXPECT_NO_THROW(window.quit().result());
  EXPECT_THROW(window.hide().result(), PlatformException) << "other failures reach the caller";
  // All four methods reached the runner in call order, including the ones whose replies were
  // dropped or thrown.
  EXPECT_EQ(calls, (std::vector<std::string>{"show", "startDrag", "quit", "hide"}));
}

}  // namespace
}  // namespace tolva

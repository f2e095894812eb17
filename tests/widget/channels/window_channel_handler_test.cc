/*
 * Tests the window channel handler against a real Gtk::Window. "show" and "hide" change the
 * window's visibility, "startDrag" without a remembered press succeeds and does nothing, and after
 * forgetWindow() later requests leave the window alone. The handler answers only after install(),
 * only for its own methods, and no longer once it is destroyed.
 */
#include "channels/window_channel_handler.h"

#include <gtest/gtest.h>

#include "channels/in_process_messenger.h"
#include "tray/native_window_controller.h"

namespace tolva {
namespace {

class WindowChannelHandlerTest : public testing::Test {
 protected:
  // Declared before the library channel, so both messenger sides outlive it.
  InProcessMessengerPair messengers_;
  Glib::RefPtr<Gtk::Application> application_ =
      Gtk::Application::create("ai.tolva.windowchanneltest", Gio::Application::Flags::NON_UNIQUE);
  Gtk::Window window_;
  WindowDrag drag_;
  MethodChannel library_{messengers_.librarySide(), kWindowChannel};
};

TEST_F(WindowChannelHandlerTest, ShowsAndHidesTheWindowUntilItIsForgotten) {
  WindowChannelHandler handler(messengers_.runnerSide(), *application_, window_, drag_);
  handler.install();

  EXPECT_TRUE(library_.invoke("show", Value()).result().isNull());
  EXPECT_TRUE(window_.get_visible());
  EXPECT_TRUE(library_.invoke("hide", Value()).result().isNull());
  EXPECT_FALSE(window_.get_visible());
  // Without a remembered press a drag request does nothing, and says so by
  // succeeding quietly.
  EXPECT_TRUE(library_.invoke("startDrag", Value()).result().isNull());

  // After forgetWindow(), "hide" still succeeds but leaves the window visible. The test hides it
  // by hand at the end.
  handler.forgetWindow();
  window_.set_visible(true);
  EXPECT_TRUE(library_.invoke("hide", Value()).result().isNull());
  EXPECT_TRUE(window_.get_visible());
  window_.set_visible(false);
}

TEST_F(WindowChannelHandlerTest, AnswersOnlyItsOwnMethodsAndOnlyWhileItLives) {
  {
    WindowChannelHandler handler(messengers_.runnerSide(), *application_, window_, drag_);
    EXPECT_THROW(library_.invoke("show", Value()).result(), MissingPluginException) << "answers before install()";
    handler.install();
    EXPECT_THROW(library_.invoke("maximize", Value()).result(), MissingPluginException);
    // "quit" is one of the handler's own methods and answers null.
    EXPECT_TRUE(library_.invoke("quit", Value()).result().isNull());
  }
  // Once the handler's scope ends, the channel no longer answers, and the window is still hidden
  // from before.
  EXPECT_THROW(library_.invoke("show", Value()).result(), MissingPluginException) << "answers after it is gone";
  EXPECT_FALSE(window_.get_visible());
}

}  // namespace
}  // namespace tolva

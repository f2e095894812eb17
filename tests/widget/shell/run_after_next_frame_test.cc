/*
 * Checks that runAfterNextFrame runs its callback once. It runs even when the widget has no frame
 * clock yet; otherwise it runs after a drawn frame, and later frames do not run it again.
 */
#include "deeplinks/gtk/run_after_next_frame.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

TEST(RunAfterNextFrameTest, RunsOnceAfterADrawnFrameOrWithoutAClock) {
  testing::ensureGtkmm();
  Gtk::Window window;
  Gtk::Label label("frame");
  window.set_child(label);

  int unrealised = 0;
  // The window has not been presented, so the label is unrealised, yet the callback must still
  // run.
  runAfterNextFrame(label, [&] { ++unrealised; });  // no frame clock yet
  ASSERT_TRUE(testing::runUntil([&] { return unrealised == 1; }));

  window.present();
  ASSERT_TRUE(testing::runUntil([&] { return label.get_realized(); }));
  int runs = 0;
  runAfterNextFrame(label, [&] { ++runs; });
  label.queue_draw();
  ASSERT_TRUE(testing::runUntil([&] { return runs == 1; }));
  label.queue_draw();
  // Waits a fixed 100ms on a condition that never holds, which gives a second frame the chance to
  // run the callback again.
  testing::runUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(runs, 1);
  window.unset_child();
}

}  // namespace
}  // namespace tolva

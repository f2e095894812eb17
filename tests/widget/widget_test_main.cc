// Widget tests need a display (Xvfb in the test command) and GTK started once.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (ctest does it after each build) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  gtk_init();
  // Lets gtkmm wrap objects GTK creates itself (drop targets, for one).
  Gtk::init_gtkmm_internals();
  return RUN_ALL_TESTS();
}

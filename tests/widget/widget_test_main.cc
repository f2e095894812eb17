// Widget tests need a display (Xvfb in the test command) and GTK started once.
#include <gtest/gtest.h>
#include <gtkmm.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  gtk_init();
  return RUN_ALL_TESTS();
}

/*
 * Checks that a window passed to keepInApplicationWhileHidden stays attached to its GTK
 * application through two hide-and-show rounds, and can still fire the application's quit action
 * afterwards. The application is registered before the window joins it, and NON_UNIQUE lets it
 * register without looking for another instance with the same id.
 */
#include "application_membership.h"

#include <gtest/gtest.h>
#include <gtkmm/applicationwindow.h>

#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

// A hidden and shown-again window still reaches the application's actions,
// as the primary menu and the application's shortcuts do.
TEST(ApplicationMembershipTest, AWindowShownAgainStillReachesTheApplicationActions) {
  testing::ensureGtkmm();
  auto application = Gtk::Application::create("ai.tolva.membershiptest", Gio::Application::Flags::NON_UNIQUE);
  ASSERT_TRUE(application->register_application());
  int quits = 0;
  application->add_action("quit", [&] { ++quits; });
  Gtk::ApplicationWindow window;
  keepInApplicationWhileHidden(window, *application);

  for (int round = 0; round < 2; ++round) {
    window.present();
    testing::pumpEvents();
    window.set_visible(false);
    testing::pumpEvents();
    EXPECT_EQ(gtk_window_get_application(GTK_WINDOW(window.gobj())), application->gobj()) << "round " << round;
  }
  window.present();
  testing::pumpEvents();
  // Returns true only if the action was found through the window and run; quits then counts the
  // handler's single call.
  EXPECT_TRUE(gtk_widget_activate_action(GTK_WIDGET(window.gobj()), "app.quit", nullptr));
  EXPECT_EQ(quits, 1);
  gtk_window_set_application(GTK_WINDOW(window.gobj()), nullptr);
}

}  // namespace
}  // namespace tolva

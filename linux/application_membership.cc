#include "application_membership.h"

#include <gtk/gtk.h>

namespace tolva {
namespace {

void attach(Gtk::Window& window, Gtk::Application& application) {
  if (gtk_window_get_application(window.gobj()) != application.gobj()) {
    gtk_window_set_application(window.gobj(), application.gobj());
  }
}

}  // namespace

void keepInApplicationWhileHidden(Gtk::Window& window, Gtk::Application& application) {
  attach(window, application);
  // After gtkmm's own hide handling, which is where the window is dropped.
  window.signal_hide().connect([&window, &application] { attach(window, application); }, true);
}

}  // namespace tolva

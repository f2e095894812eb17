#pragma once
// gtkmm takes a Gtk::Window out of its application whenever the window is
// hidden (so that run() can return once the last window is closed). The
// main window only hides on close and comes back later, and out of the
// application it loses the "app." actions: every item of the primary menu
// turns insensitive and the application's shortcuts (Ctrl+comma, Ctrl+Q)
// stop reaching it. This keeps the window in its application across hides.
// The program holds the application itself, so an idle hidden window never
// ends it. Remove this helper if gtkmm stops dropping hidden windows.

#include <gtkmm/application.h>
#include <gtkmm/window.h>

namespace tolva {

// Adds `window` to `application` now and again after every hide.
void keepInApplicationWhileHidden(Gtk::Window& window, Gtk::Application& application);

}  // namespace tolva

#pragma once
// The keyboard shortcuts window (Ctrl+?), built from the one list in
// shell/shortcuts.h: one group per section, in order of first appearance.

#include <gtkmm/shortcutswindow.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

namespace tolva {

// The window's GtkBuilder description; GTK 4.8 builds shortcuts windows
// only from one.
std::string shortcutsWindowUi();

// A new shortcuts window over `parent`, not yet shown.
std::unique_ptr<Gtk::ShortcutsWindow> makeShortcutsWindow(Gtk::Window& parent);

}  // namespace tolva

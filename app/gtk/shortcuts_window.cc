/*
 * Writes GtkBuilder XML for a GtkShortcutsWindow from applicationShortcuts() and builds the window
 * from it. Sections are gathered in order of first appearance; then each section makes a second
 * pass over the whole list, picking out its entries and skipping untitled ones.
 */
#include "gtk/shortcuts_window.h"

#include <glibmm/markup.h>
#include <gtkmm/builder.h>

#include <algorithm>
#include <vector>

#include "shell/shortcuts.h"

namespace tolva {
namespace {

// Markup escaping keeps text containing characters such as & or < from breaking the XML.
std::string escaped(std::string_view text) { return Glib::Markup::escape_text(std::string(text)); }

std::string property(const char* name, std::string_view value) {
  return std::string("<property name=\"") + name + "\">" + escaped(value) + "</property>";
}

// Explicit shown text wins. Otherwise the accelerators are joined with spaces, which the
// accelerator property reads as alternatives: for example "<Control>q" and "<Control>w" become
// "<Control>q <Control>w".
std::string shownAccelerators(const Shortcut& shortcut) {
  if (!shortcut.shown.empty()) return std::string(shortcut.shown);
  std::string joined;
  for (std::string_view accelerator : shortcut.accelerators) {
    if (!joined.empty()) joined += ' ';
    joined += accelerator;
  }
  return joined;
}

}  // namespace

std::string shortcutsWindowUi() {
  std::vector<std::string_view> sections;
  // The linear check keeps first-appearance order: sections A, B, A yield the groups A, B.
  for (const Shortcut& shortcut : applicationShortcuts())
    if (std::find(sections.begin(), sections.end(), shortcut.section) == sections.end())
      sections.push_back(shortcut.section);

  std::string ui =
      "<interface><object class=\"GtkShortcutsWindow\" id=\"shortcuts\">" + property("modal", "1") +
      property("title", "Keyboard Shortcuts") +
      "<child><object class=\"GtkShortcutsSection\">" + property("section-name", "shortcuts") +
      property("max-height", "16");
  for (std::string_view section : sections) {
    ui += "<child><object class=\"GtkShortcutsGroup\">" + property("title", section);
    for (const Shortcut& shortcut : applicationShortcuts()) {
      // A shortcut with an empty title keeps its key binding but is not listed in the window.
      if (shortcut.section != section || shortcut.title.empty()) continue;
      ui += "<child><object class=\"GtkShortcutsShortcut\">" + property("title", shortcut.title) +
            property("accelerator", shownAccelerators(shortcut)) + "</object></child>";
    }
    ui += "</object></child>";
  }
  ui += "</object></child></object></interface>";
  return ui;
}

std::unique_ptr<Gtk::ShortcutsWindow> makeShortcutsWindow(Gtk::Window& parent) {
  auto builder = Gtk::Builder::create_from_string(shortcutsWindowUi());
  // The returned pointer gives the caller ownership of the window built from the description.
  std::unique_ptr<Gtk::ShortcutsWindow> window(builder->get_widget<Gtk::ShortcutsWindow>("shortcuts"));
  window->set_transient_for(parent);
  // Closing only hides the window, so the caller can show the same window again.
  window->set_hide_on_close(true);
  return window;
}

}  // namespace tolva

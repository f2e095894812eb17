#pragma once
// "About Tolva AI", and what the user reads when a check for updates from
// the menu cannot run at all (the updater's own dialogs tell the other
// outcomes: up to date, a new version, a feed that could not be read).

#include <gtkmm/aboutdialog.h>
#include <gtkmm/window.h>

#include <functional>

#include "core/task.h"

namespace tolva {

inline constexpr const char* kUpdateCheckFailedTitle = "Couldn't check for updates.";
inline constexpr const char* kUpdateCheckFailedText =
    "Tolva AI cannot check for updates right now. Try again later, or get the newest version where you got this "
    "one.";

// Shows the About dialog over `parent`; it frees itself when closed.
Gtk::AboutDialog* showAboutDialog(Gtk::Window& parent);

// Runs the menu's check and, when it fails, logs why and tells the user in
// plain words. `parent` outlives the check.
Task<void> checkForUpdatesFromMenu(Gtk::Window& parent, std::function<Task<void>()> check);

}  // namespace tolva

/*
 * Shows the About dialog and, when a menu update check fails, an error dialog. Both are
 * heap-allocated and deleted one idle turn after they hide.
 */
#include "gtk/about_dialog.h"

#include <glibmm/main.h>
#include <gtkmm/messagedialog.h>

#include <string>

#include "core/debug_log.h"

namespace tolva {

Gtk::AboutDialog* showAboutDialog(Gtk::Window& parent) {
  auto* dialog = new Gtk::AboutDialog();
  dialog->set_transient_for(parent);
  dialog->set_modal(true);
  dialog->set_hide_on_close(true);
  dialog->set_program_name("Tolva AI");
  dialog->set_version(TOLVA_VERSION);
  dialog->set_logo_icon_name("com.corvane.Tolva");
  dialog->set_comments("The desktop client of the Tolva web application.");
  dialog->set_website("https://tolva.ai");
  // Deleting on the next idle turn keeps the dialog alive while its own hide signal is still
  // running.
  dialog->signal_hide().connect([dialog] { Glib::signal_idle().connect_once([dialog] { delete dialog; }); });
  dialog->present();
  return dialog;
}

Task<void> checkForUpdatesFromMenu(Gtk::Window& parent, std::function<Task<void>()> check) {
  std::string failure;
  try {
    // Any exception from the check, standard or not, becomes the failure text; a check that
    // succeeds shows nothing.
    co_await check();
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "unknown error";
  }
  if (failure.empty()) co_return;
  debugPrint("[update] check failed: " + failure);
  // The reason goes only to the debug output; the user reads the fixed title and text.
  auto* dialog = new Gtk::MessageDialog(parent, kUpdateCheckFailedTitle, false, Gtk::MessageType::ERROR,
                                        Gtk::ButtonsType::OK, true);
  dialog->set_title("Software Update");
  dialog->set_secondary_text(kUpdateCheckFailedText);
  dialog->set_hide_on_close(true);
  // Every response only hides the dialog; the hide handler then frees it.
  dialog->signal_response().connect([dialog](int) { dialog->hide(); });
  dialog->signal_hide().connect([dialog] { Glib::signal_idle().connect_once([dialog] { delete dialog; }); });
  dialog->present();
}

}  // namespace tolva

#pragma once
// The server base dialog: shows the server base URL and lets the user
// change it. "Production" and "Staging" only fill the field. While the
// field holds no absolute http(s) URL with a host, a line under it says
// why and "Save" and Return do nothing. Otherwise "Save" or Return applies
// the field's text through ServerConfig::update (which trims it and
// ignores an unchanged value) and closes the dialog once the update has
// completed. "Cancel", Escape or a click on the window
// behind close it without changes.

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/headerbar.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <memory>

#include "core/lifetime.h"
#include "core/task.h"
#include "settings/server_config.h"

namespace tolva {

class ServerBaseDialog : public Gtk::Window {
 public:
  ServerBaseDialog(Gtk::Window& parent, ServerConfig& config);
  ~ServerBaseDialog() override;

  // Applies `text` as the new base, then closes the dialog if still open;
  // does nothing while `text` is not a base that can be saved.
  Task<void> apply(std::string text);

  Gtk::Entry& entry() { return entry_; }
  Gtk::Button& productionButton() { return production_; }
  Gtk::Button& stagingButton() { return staging_; }
  Gtk::Button& cancelButton() { return cancel_; }
  Gtk::Button& saveButton() { return save_; }
  // Why the field's text cannot be saved; hidden while it can.
  Gtk::Label& problemLabel() { return problem_; }
  // What the parent's click guard runs for a press outside the dialog.
  void pressOutside();

 private:
  void checkField();

  Gtk::Window& parent_;
  ServerConfig& config_;
  Gtk::HeaderBar header_;
  Gtk::Button cancel_{"Cancel"};
  Gtk::Button save_{"Save"};
  Gtk::Box content_{Gtk::Orientation::VERTICAL};
  Gtk::Entry entry_;
  Gtk::Label problem_;
  Gtk::Box presets_{Gtk::Orientation::HORIZONTAL};
  Gtk::Button production_{"Production"};
  Gtk::Button staging_{"Staging"};
  Glib::RefPtr<Gtk::GestureClick> outsideClick_;
  Lifetime lifetime_;
};

// Shows the dialog over `parent` and completes when it has closed. While
// one is open, another call presents it and completes at once.
Task<void> showServerBaseDialog(Gtk::Window& parent, ServerConfig& config);

}  // namespace tolva

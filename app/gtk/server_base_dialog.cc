#include "gtk/server_base_dialog.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>

#include "settings/server_base_check.h"

namespace tolva {

ServerBaseDialog::ServerBaseDialog(Gtk::Window& parent, ServerConfig& config) : parent_(parent), config_(config) {
  set_title("Server base URL");
  set_transient_for(parent);
  set_resizable(false);
  // Closing only hides; showServerBaseDialog frees the dialog afterwards.
  set_hide_on_close(true);
  set_default_size(420, -1);
  add_css_class("server-base-dialog");

  // A window-level modal grab would swallow the click on the window behind,
  // which is how this dialog is dismissed; instead a guard on the parent
  // takes every press there while the dialog is open and closes the dialog.
  outsideClick_ = Gtk::GestureClick::create();
  outsideClick_->set_button(0);
  outsideClick_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  outsideClick_->signal_pressed().connect([this](int, double, double) {
    outsideClick_->set_state(Gtk::EventSequenceState::CLAIMED);
    pressOutside();
  });
  parent_.add_controller(outsideClick_);

  // A plain window has no Escape binding of its own (only GtkDialog has).
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType) {
        if (keyval != GDK_KEY_Escape) return false;
        close();
        return true;
      },
      false);
  add_controller(keys);

  header_.set_show_title_buttons(false);
  auto* title = Gtk::make_managed<Gtk::Label>("Server base URL");
  title->add_css_class("title");
  header_.set_title_widget(*title);
  cancel_.signal_clicked().connect([this] { close(); });
  header_.pack_start(cancel_);
  save_.add_css_class("suggested-action");
  save_.signal_clicked().connect([this] { detach(apply(entry_.get_text())); });
  header_.pack_end(save_);
  set_titlebar(header_);

  entry_.set_text(config_.baseUrl());
  entry_.set_placeholder_text(kProductionServerBase);
  entry_.set_hexpand(true);
  entry_.signal_activate().connect([this] { detach(apply(entry_.get_text())); });
  entry_.signal_changed().connect([this] { checkField(); });
  problem_.add_css_class("error");
  problem_.set_xalign(0);
  problem_.set_wrap(true);
  problem_.set_max_width_chars(1);  // wrap at the dialog's width, not the text's

  presets_.set_spacing(8);
  production_.signal_clicked().connect([this] { entry_.set_text(kProductionServerBase); });
  staging_.signal_clicked().connect([this] { entry_.set_text(kStagingServerBase); });
  presets_.append(production_);
  presets_.append(staging_);

  content_.set_spacing(12);
  content_.set_margin(18);
  content_.append(entry_);
  content_.append(problem_);
  content_.append(presets_);
  set_child(content_);
  checkField();
}

void ServerBaseDialog::checkField() {
  const auto problem = serverBaseProblem(entry_.get_text());
  problem_.set_text(problem.value_or(""));
  problem_.set_visible(problem.has_value());
  if (problem) entry_.add_css_class("error");
  else entry_.remove_css_class("error");
  save_.set_sensitive(!problem);
}

ServerBaseDialog::~ServerBaseDialog() {
  lifetime_.end();
  parent_.remove_controller(outsideClick_);
}

Task<void> ServerBaseDialog::apply(std::string text) {
  if (serverBaseProblem(text)) co_return;
  auto alive = lifetime_.guard();
  co_await config_.update(std::move(text));
  if (alive && get_visible()) close();
}

void ServerBaseDialog::pressOutside() {
  if (get_visible()) close();
}

Task<void> showServerBaseDialog(Gtk::Window& parent, ServerConfig& config) {
  // One dialog at a time: asking again (the shortcut pressed twice) brings
  // the open one forward.
  static ServerBaseDialog* open = nullptr;
  if (open) {
    open->present();
    co_return;
  }
  auto* dialog = new ServerBaseDialog(parent, config);
  open = dialog;
  Completer<bool> closed;
  dialog->signal_hide().connect([closed] { closed.complete(true); });
  dialog->present();
  co_await closed.wait();
  open = nullptr;
  // Freed on the next turn: the close may still be unwinding inside one of
  // the dialog's own handlers.
  Glib::signal_idle().connect_once([dialog] { delete dialog; });
}

}  // namespace tolva

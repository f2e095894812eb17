/*
 * A bar that mirrors a FindSession. User input (typing, Enter, Shift+Enter, Escape and the
 * buttons) goes to the session, and each session change comes back through onSessionChanged, which
 * shows or hides the bar, updates the match count and moves focus. The session holds the search
 * text; the bar only copies it. The constructor's last call brings the bar in line with the
 * session's state at creation.
 */
#include "gtk/find_bar.h"

#include <gtkmm/eventcontrollerkey.h>

#include "core/gtk/accessible_tooltip.h"

namespace tolva {
namespace {

// Flat and icon-only, and clicking it does not take focus, so the caret stays in the search entry.
void makeIconButton(Gtk::Button& button, const char* icon, const char* tooltip) {
  button.set_icon_name(icon);
  setTooltipAndAccessibleLabel(button, tooltip);
  button.add_css_class("flat");
  button.set_focus_on_click(false);
}

}  // namespace

FindBar::FindBar(FindSession& session, std::function<void()> focusPage)
    : session_(session), focusPage_(std::move(focusPage)) {
  add_css_class("find-bar");
  // Together with set_visible in onSessionChanged, this shows and hides the bar at once, without
  // animation.
  set_transition_type(Gtk::RevealerTransitionType::NONE);

  row_.set_spacing(6);
  row_.set_margin(6);
  // gtkmm 4.8's SearchEntry::set_placeholder_text calls the GtkEntry
  // function on a search entry, which is not one; GTK's property works.
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(entry_.gobj()), "placeholder-text"))
    g_object_set(entry_.gobj(), "placeholder-text", "Find in page", nullptr);
  entry_.set_width_chars(28);
  gtk_accessible_update_property(GTK_ACCESSIBLE(entry_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Find in page", -1);
  entry_.signal_search_changed().connect([this] {
    // Also fires for text the bar itself put back when it reopened.
    if (entry_.get_text().raw() != session_.text()) session_.search(entry_.get_text());
  });
  entry_.signal_activate().connect([this] { session_.next(); });
  entry_.signal_stop_search().connect([this] { session_.close(); });
  // Shift+Enter goes back; the entry alone knows only Enter.
  auto keys = Gtk::EventControllerKey::create();
  // Capture phase lets this controller see Shift+Enter before the entry turns it into its own
  // activate signal, which would go to the next match instead.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) {
        bool enter = keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
        // Plain Enter returns false, so it reaches the entry and fires activate (next match).
        if (!enter || (state & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType::SHIFT_MASK) return false;
        session_.previous();
        return true;
      },
      false);
  entry_.add_controller(keys);
  row_.append(entry_);

  matches_.add_css_class("dim-label");
  // A fixed width keeps the buttons from shifting as the count text changes.
  matches_.set_width_chars(12);
  matches_.set_xalign(0);
  row_.append(matches_);

  makeIconButton(previous_, "go-up-symbolic", "Previous match");
  previous_.signal_clicked().connect([this] { session_.previous(); });
  row_.append(previous_);
  makeIconButton(next_, "go-down-symbolic", "Next match");
  next_.signal_clicked().connect([this] { session_.next(); });
  row_.append(next_);

  auto* spacer = Gtk::make_managed<Gtk::Box>();
  spacer->set_hexpand(true);
  row_.append(*spacer);
  makeIconButton(close_, "window-close-symbolic", "Close find bar");
  close_.signal_clicked().connect([this] { session_.close(); });
  row_.append(close_);

  set_child(row_);
  // The listener is set only after every widget is built, because onSessionChanged uses them.
  sessionListener_ = ScopedListener(session_, [this] { onSessionChanged(); });
  onSessionChanged();
}

void FindBar::onSessionChanged() {
  bool open = session_.isOpen();
  set_reveal_child(open);
  set_visible(open);
  matches_.set_text(session_.matchLabel());
  // Focus and selection move only when the session's opening count differs from the last one seen.
  // Later changes while the bar is open, such as a new match label, leave focus alone. For
  // example, openings_ is 0 and the first open reports 1, so the bar takes focus; a later change
  // still reporting 1 does not.
  if (open && session_.openings() != openings_) {
    openings_ = session_.openings();
    // Set only when different, so the search-changed handler then sees equal text and does not
    // search again.
    if (entry_.get_text().raw() != session_.text()) entry_.set_text(session_.text());
    entry_.grab_focus();
    entry_.select_region(0, -1);
  }
  // Focus goes back to the page only on an open-to-closed change, not on the first call, when
  // wasOpen_ is still false.
  if (wasOpen_ && !open && focusPage_) focusPage_();
  wasOpen_ = open;
}

}  // namespace tolva

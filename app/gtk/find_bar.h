#pragma once
// FindBar: the find-in-page bar above the web views. It shows a FindSession
// and forwards what the user types to it: the text, Enter (next match),
// Shift+Enter (previous match) and Escape (close). When it closes, the
// keyboard focus goes back to the page.

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>
#include <gtkmm/searchentry.h>

#include <functional>

#include "core/observable.h"
#include "shell/find_session.h"

namespace tolva {

class FindBar : public Gtk::Revealer {
 public:
  // `focusPage` gives the focus back to the shown page.
  FindBar(FindSession& session, std::function<void()> focusPage);

  Gtk::SearchEntry& entry() { return entry_; }
  Gtk::Label& matchLabel() { return matches_; }

 private:
  void onSessionChanged();

  FindSession& session_;
  std::function<void()> focusPage_;
  Gtk::Box row_{Gtk::Orientation::HORIZONTAL};
  Gtk::SearchEntry entry_;
  Gtk::Label matches_;
  Gtk::Button previous_;
  Gtk::Button next_;
  Gtk::Button close_;
  bool wasOpen_ = false;
  int openings_ = 0;
  ScopedListener sessionListener_;
};

}  // namespace tolva

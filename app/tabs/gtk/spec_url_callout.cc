#include "tabs/gtk/spec_url_callout.h"

#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>

namespace tolva {

SpecUrlCallout::SpecUrlCallout(SpecUrlCalloutActions actions) : actions_(std::move(actions)) {
  add_css_class("spec-callout");
  set_has_arrow(false);
  set_autohide(false);
  // The callout is a hover aid: it must never pull keyboard focus away from
  // the page the user is typing in.
  set_can_focus(false);
  set_position(Gtk::PositionType::BOTTOM);
  // Left edges line up: the card hangs from the chip's bottom-left corner.
  set_halign(Gtk::Align::START);

  copyIcon_.set_from_icon_name("edit-copy-symbolic");
  copyIcon_.set_pixel_size(14);
  copyIcon_.add_css_class("spec-callout-icon");
  copyIcon_.set_valign(Gtk::Align::START);
  offerText_.set_text(kCopySpecUrlText);
  offerText_.add_css_class("spec-callout-title");
  offerText_.set_wrap(true);
  offerText_.set_xalign(0);
  offerText_.set_hexpand(true);
  offerText_.set_max_width_chars(1);  // wrap at the card's width, not the text's
  offerRow_.set_spacing(8);
  offerRow_.append(copyIcon_);
  offerRow_.append(offerText_);
  url_.add_css_class("spec-callout-url");
  url_.set_xalign(0);
  url_.set_wrap(true);
  url_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  url_.set_lines(2);
  url_.set_ellipsize(Pango::EllipsizeMode::END);
  url_.set_max_width_chars(1);
  url_.set_margin_start(22);
  offer_.set_spacing(4);
  offer_.append(offerRow_);
  offer_.append(url_);

  checkIcon_.set_from_icon_name("emblem-ok-symbolic");
  checkIcon_.set_pixel_size(16);
  checkIcon_.add_css_class("spec-callout-icon");
  copiedText_.set_text(kCopiedText);
  copiedText_.add_css_class("spec-callout-title");
  confirmation_.set_spacing(8);
  confirmation_.append(checkIcon_);
  confirmation_.append(copiedText_);
  confirmation_.set_valign(Gtk::Align::CENTER);

  content_.set_size_request(320, -1);
  content_.set_hhomogeneous(true);
  content_.set_vhomogeneous(true);
  content_.set_transition_type(Gtk::StackTransitionType::NONE);
  content_.add(offer_, "offer");
  content_.add(confirmation_, "copied");
  set_child(content_);

  auto motion = Gtk::EventControllerMotion::create();
  motion->signal_enter().connect([this](double, double) {
    if (actions_.onEnter) actions_.onEnter();
  });
  motion->signal_leave().connect([this] {
    if (actions_.onExit) actions_.onExit();
  });
  add_controller(motion);

  // The callout takes its presses for itself: a popover passes its events
  // on to its parent, and the chip's drag source would otherwise start a
  // drag from a click with a slight movement, which cancels the click.
  auto click = Gtk::GestureClick::create();
  click->signal_pressed().connect([click = click.get()](int, double, double) {
    click->set_state(Gtk::EventSequenceState::CLAIMED);
  });
  click->signal_released().connect([this](int, double, double) {
    if (actions_.onClick) actions_.onClick();
  });
  add_controller(click);
}

void SpecUrlCallout::showContent(const std::string& url, bool copied) {
  url_.set_text(url);
  url_.set_tooltip_text(url);
  content_.set_visible_child(copied ? "copied" : "offer");
}

}  // namespace tolva

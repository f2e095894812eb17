#include "tabs/gtk/spec_url_callout.h"

#include <gtkmm/eventcontrollermotion.h>

namespace tolva {
namespace {

guint surfaceEventSignal() {
  // A class's signals are known once the class is loaded; the first callout
  // may come before the first surface.
  static const guint id = (g_type_class_ref(GDK_TYPE_SURFACE), g_signal_lookup("event", GDK_TYPE_SURFACE));
  return id;
}

}  // namespace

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

  // Clicks are read from the callout's own surface, not from a gesture. On
  // X11, GTK shares one pointer focus between a window and its popovers,
  // and the main window's leave event (which X sends after the callout's
  // enter) clears it: a press on the callout that follows without a motion
  // is then routed into the main window and the click is lost. The
  // surface's own events do not depend on that bookkeeping. A hook runs
  // before GTK's handler, which stops every emission. Seen with GTK 4.8;
  // a gesture will do again once popovers keep their own pointer focus.
  eventHook_ = g_signal_add_emission_hook(surfaceEventSignal(), 0, &SpecUrlCallout::onSurfaceEvent, this, nullptr);
}

SpecUrlCallout::~SpecUrlCallout() {
  g_signal_remove_emission_hook(surfaceEventSignal(), eventHook_);
}

gboolean SpecUrlCallout::onSurfaceEvent(GSignalInvocationHint*, guint count, const GValue* values, gpointer data) {
  auto* self = static_cast<SpecUrlCallout*>(data);
  // Every surface's events pass here; only this callout's own matter.
  if (count >= 2 && g_value_get_object(&values[0]) == gtk_native_get_surface(GTK_NATIVE(self->gobj()))) {
    self->onButton(static_cast<GdkEvent*>(g_value_peek_pointer(&values[1])));
  }
  return TRUE;  // stay installed
}

void SpecUrlCallout::onButton(GdkEvent* event) {
  if (!event) return;
  const GdkEventType type = gdk_event_get_event_type(event);
  if (type != GDK_BUTTON_PRESS && type != GDK_BUTTON_RELEASE) return;
  if (gdk_button_event_get_button(event) != GDK_BUTTON_PRIMARY) return;
  if (type == GDK_BUTTON_PRESS) {
    pressed_ = true;
    return;
  }
  if (!pressed_) return;
  pressed_ = false;
  // A press dragged off the card and released elsewhere is no click.
  double x = 0, y = 0;
  GdkSurface* surface = gdk_event_get_surface(event);
  if (!gdk_event_get_position(event, &x, &y) || x < 0 || y < 0 || x >= gdk_surface_get_width(surface) ||
      y >= gdk_surface_get_height(surface)) {
    return;
  }
  if (actions_.onClick) actions_.onClick();
}

void SpecUrlCallout::showContent(const std::string& url, bool copied) {
  url_.set_text(url);
  url_.set_tooltip_text(url);
  content_.set_visible_child(copied ? "copied" : "offer");
}

}  // namespace tolva

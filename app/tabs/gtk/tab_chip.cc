#include "tabs/gtk/tab_chip.h"

#include <gdkmm/device.h>
#include <gdkmm/display.h>
#include <gdkmm/seat.h>
#include <gdkmm/surface.h>
#include <gtkmm/native.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/tooltip.h>

#include <algorithm>

#include "core/gtk/accessible_tooltip.h"
#include "tabs/chip_title.h"
#include "tabs/spec_url.h"

namespace tolva {
namespace {

// Whether the pointer is over `widget` right now, whatever crossing events
// said: on X11 a click on the callout reports a leave although the pointer
// never moved (the release ends the implicit grab), and no enter follows.
bool pointerIsOver(Gtk::Widget& widget) {
  auto* native = widget.get_native();
  if (!native) return false;
  auto surface = native->get_surface();
  auto seat = widget.get_display()->get_default_seat();
  if (!surface || !seat || !seat->get_pointer()) return false;
  double x = 0, y = 0;
  GdkModifierType modifiers{};
  if (!gdk_surface_get_device_position(surface->gobj(), seat->get_pointer()->gobj(), &x, &y, &modifiers)) {
    return false;
  }
  double originX = 0, originY = 0;
  native->get_surface_transform(originX, originY);
  double localX = 0, localY = 0;
  auto& nativeWidget = dynamic_cast<Gtk::Widget&>(*native);
  if (!nativeWidget.translate_coordinates(widget, x - originX, y - originY, localX, localY)) return false;
  return widget.contains(localX, localY);
}

}  // namespace

TabChip::TabChip(TabEntryRef entry, TabChipActions actions, Timers& timers, ClipboardWriter clipboard)
    : entry_(std::move(entry)),
      actions_(std::move(actions)),
      timers_(timers),
      clipboard_(std::move(clipboard)),
      callout_({
          .onEnter = [this] { onEnter(HoverArea::callout); },
          .onExit = [this] { onExit(HoverArea::callout); },
          .onClick =
              [this] {
                if (auto url = copyableSpecUrl(*entry_)) copy(*url);
              },
      }) {
  add_css_class("tab-chip");
  set_name("tab-chip-" + entry_->id);
  set_margin_start(3);
  set_margin_end(3);
  set_margin_top(7);
  set_margin_bottom(7);
  set_valign(Gtk::Align::FILL);
  // Reached with the keyboard, but a click leaves the focus where it was
  // (in the page), as a browser's tabs do.
  set_focusable(true);
  set_focus_on_click(false);
  g_object_set(gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_TAB, nullptr);

  title_.add_css_class("tab-chip-title");
  title_.set_ellipsize(Pango::EllipsizeMode::END);
  title_.set_single_line_mode(true);
  title_.set_xalign(0);
  title_.set_hexpand(true);
  title_.set_margin_start(12);
  spinner_.add_css_class("tab-chip-spinner");
  spinner_.set_margin_start(10);
  spinner_.set_size_request(14, 14);
  spinner_.set_valign(Gtk::Align::CENTER);
  spinner_.set_visible(false);
  content_.append(spinner_);
  content_.append(title_);

  closeIcon_.set_from_icon_name("window-close-symbolic");
  closeIcon_.set_pixel_size(15);
  close_.set_child(closeIcon_);
  close_.add_css_class("tab-chip-close");
  setTooltipAndAccessibleLabel(close_, "Close tab");
  close_.set_valign(Gtk::Align::CENTER);
  close_.set_focus_on_click(false);
  // The chip is the keyboard stop; Delete does what this button does.
  close_.set_focusable(false);
  close_.signal_clicked().connect([this] {
    if (actions_.onClose) actions_.onClose();
  });
  content_.append(close_);
  closeSpace_.set_size_request(6, -1);
  content_.append(closeSpace_);

  content_.set_parent(*this);
  callout_.set_parent(*this);

  // A tap acts on release, and only when no drag started in between: a
  // reorder drag must neither activate its tab nor copy its URL.
  auto press = Gtk::GestureClick::create();
  press->set_button(GDK_BUTTON_PRIMARY);
  press->signal_pressed().connect([this](int, double x, double y) { onPress(x, y); });
  press->signal_released().connect([this](int, double, double) { onRelease(); });
  // A drag source that takes the sequence over cancels this gesture.
  press->signal_cancel().connect([this](const Gdk::EventSequence*) { cancelTap(); });
  add_controller(press);

  auto middle = Gtk::GestureClick::create();
  middle->set_button(GDK_BUTTON_MIDDLE);
  middle->signal_released().connect([this](int, double x, double y) {
    if (contains(x, y)) onMiddleClick();
  });
  add_controller(middle);

  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) {
        const auto modifiers = Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK |
                               Gdk::ModifierType::SHIFT_MASK | Gdk::ModifierType::SUPER_MASK;
        // Shortcuts with modifiers belong to the application.
        if ((state & modifiers) != Gdk::ModifierType{}) return false;
        return onKey(keyval);
      },
      false);
  add_controller(keys);

  set_has_tooltip(true);
  signal_query_tooltip().connect(
      [this](int, int, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
        if (!titleIsCut()) return false;
        tooltip->set_text(entry_->title);
        return true;
      },
      false);

  auto motion = Gtk::EventControllerMotion::create();
  motion->signal_enter().connect([this](double, double) { onEnter(HoverArea::chip); });
  motion->signal_leave().connect([this] { onExit(HoverArea::chip); });
  add_controller(motion);

  contextMenu_.attach(*this, {.reload = actions_.onReload,
                              .duplicate = actions_.onDuplicate,
                              .close = actions_.onClose,
                              .closeOthers = actions_.onCloseOthers,
                              .closable = [this] { return entry_->closable; }});

  update(entry_, false, false);
}

TabChip::~TabChip() {
  hideTimer_.reset();
  copiedTimer_.reset();
  content_.unparent();
  callout_.unparent();
}

void TabChip::update(TabEntryRef entry, bool active, bool showClose) {
  entry_ = std::move(entry);
  active_ = active;
  title_.set_text(chipTitle(*entry_));
  spinner_.set_visible(entry_->loading);
  spinner_.set_spinning(entry_->loading);
  title_.set_margin_start(entry_->loading ? 6 : 12);
  if (active) add_css_class("tab-chip-active");
  else remove_css_class("tab-chip-active");
  const std::string& name = entry_->title.empty() ? std::string("Untitled tab") : entry_->title;
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
  gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_SELECTED, active ? TRUE : FALSE, -1);
  showClose_ = showClose;
  close_.set_visible(showClose);
  closeSpace_.set_visible(!showClose);
  refreshCallout();
}

void TabChip::measure_vfunc(Gtk::Orientation orientation, int for_size, int& minimum, int& natural,
                            int& minimum_baseline, int& natural_baseline) const {
  content_.measure(orientation, for_size, minimum, natural, minimum_baseline, natural_baseline);
  if (orientation != Gtk::Orientation::HORIZONTAL) return;
  // Long titles ellipsise at the maximum width; short ones keep the minimum.
  minimum = std::max(minimum, kChipMinWidth);
  natural = std::clamp(natural, minimum, std::max(minimum, kChipMaxWidth));
}

void TabChip::size_allocate_vfunc(int width, int height, int baseline) {
  content_.size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
  // The callout hangs 4 px under the chip's bottom-left corner.
  Gdk::Rectangle anchor(0, 0, std::min(width, 1), height);
  callout_.set_pointing_to(anchor);
  callout_.set_offset(0, 4);
  callout_.present();
}

void TabChip::onPress(double x, double y) {
  // The close button has its own click; it must not also activate the tab.
  auto* target = pick(x, y);
  tapPending_ = target && target != &close_ && !target->is_ancestor(close_);
}

void TabChip::onRelease() {
  if (!tapPending_) return;
  tapPending_ = false;
  onChipTap();
}

void TabChip::cancelTap() { tapPending_ = false; }

void TabChip::onChipTap() {
  if (actions_.onTap) actions_.onTap();
  if (auto url = copyableSpecUrl(*entry_); url && calloutShown()) copy(*url);
}

bool TabChip::onKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      if (actions_.onTap) actions_.onTap();
      return true;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      close();
      return true;
    default:
      return false;
  }
}

void TabChip::onMiddleClick() { close(); }

// The close button's rule: a chip without one (the last tab) stays.
void TabChip::close() {
  if (showClose_ && actions_.onClose) actions_.onClose();
}

bool TabChip::titleIsCut() const {
  auto layout = const_cast<Gtk::Label&>(title_).get_layout();
  return layout && layout->is_ellipsized();
}

void TabChip::setDropMark(DropMark mark) {
  if (mark == DropMark::before) add_css_class("tab-chip-drop-before");
  else remove_css_class("tab-chip-drop-before");
  if (mark == DropMark::after) add_css_class("tab-chip-drop-after");
  else remove_css_class("tab-chip-drop-after");
}

void TabChip::onEnter(HoverArea area) {
  (area == HoverArea::chip ? hoverChip_ : hoverCallout_) = true;
  hideTimer_.reset();
  if (!copyableSpecUrl(*entry_)) return;
  if (!calloutShown()) showCallout();
}

void TabChip::onExit(HoverArea area) {
  (area == HoverArea::chip ? hoverChip_ : hoverCallout_) = false;
  hideTimer_ = timers_.start(kCalloutHideDelay, [this] { onHideTimer(); });
}

void TabChip::onHideTimer() {
  hideTimer_.reset();
  if (hoverChip_ || hoverCallout_) return;
  if (!calloutShown()) return;
  if (pointerIsOver(callout_) || pointerIsOver(*this)) {
    // A crossing that was not one: look again after another delay.
    hideTimer_ = timers_.start(kCalloutHideDelay, [this] { onHideTimer(); });
    return;
  }
  hideCallout();
}

void TabChip::copy(const std::string& url) {
  try {
    writeClipboard(url);
  } catch (...) {
    // Without a clipboard there is nothing to confirm; the offer stays.
    return;
  }
  copied_ = true;
  refreshCallout();
  copiedTimer_ = timers_.start(kCopiedDuration, [this] {
    copiedTimer_.reset();
    copied_ = false;
    refreshCallout();
  });
}

void TabChip::writeClipboard(const std::string& text) {
  if (clipboard_) {
    clipboard_(text);
    return;
  }
  get_clipboard()->set_text(text);
}

void TabChip::showCallout() {
  refreshCallout();
  callout_.popup();
}

void TabChip::hideCallout() {
  callout_.popdown();
  if (copied_) {
    copied_ = false;
    copiedTimer_.reset();
    refreshCallout();
  }
}

void TabChip::refreshCallout() {
  auto url = copyableSpecUrl(*entry_);
  // The tab navigated away from its spec page: there is nothing to offer.
  if (!url) {
    if (calloutShown()) callout_.popdown();
    return;
  }
  callout_.showContent(*url, copied_);
}

}  // namespace tolva

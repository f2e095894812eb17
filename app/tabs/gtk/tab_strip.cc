#include "tabs/gtk/tab_strip.h"

#include <gdkmm/contentprovider.h>
#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/dragsource.h>
#include <gtkmm/droptarget.h>
#include <gtkmm/eventcontrollerfocus.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollerscroll.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/styleprovider.h>
#include <gtkmm/viewport.h>
#include <gtkmm/widgetpaintable.h>

#include <algorithm>

#include "core/gtk/accessible_tooltip.h"
#include "tabs/gtk/tab_strip_css.h"

namespace tolva {
namespace {

void makeIconButton(Gtk::Button& button, const char* icon, const char* tooltip) {
  button.set_icon_name(icon);
  setTooltipAndAccessibleLabel(button, tooltip);
  button.add_css_class("tab-strip-button");
  button.set_valign(Gtk::Align::CENTER);
  button.set_focus_on_click(false);
}

Gtk::Box* spacer(int width) {
  auto* box = Gtk::make_managed<Gtk::Box>();
  box->set_size_request(width, -1);
  return box;
}

}  // namespace

TabStrip::TabStrip(TabsController& tabs, TabStripActions actions, Gtk::Widget* trailing, Gtk::Widget* menu,
                   Timers& timers, ClipboardWriter clipboard)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL),
      tabs_(tabs),
      actions_(std::move(actions)),
      timers_(timers),
      clipboard_(std::move(clipboard)) {
  add_css_class("tab-strip");
  set_size_request(-1, kTabStripHeight);

  // The leading corner holds the start-side window buttons; like every
  // empty part of the strip it is the window's title bar. The presses are
  // only observed, never claimed, so whatever lies beneath gets them too.
  dragRegion_.set_size_request(kDragRegionWidth, -1);
  dragRegion_.add_css_class("tab-strip-drag-region");
  startControls_.set_valign(Gtk::Align::CENTER);
  startControls_.set_margin_start(6);
  dragRegion_.append(startControls_);
  append(dragRegion_);
  auto titleBarClick = Gtk::GestureClick::create();
  titleBarClick->set_button(0);
  titleBarClick->signal_pressed().connect([this, gesture = titleBarClick.get()](int count, double x, double y) {
    onEmptyPress(gesture->get_current_button(), count, x, y);
  });
  add_controller(titleBarClick);
  auto titleBarDrag = Gtk::GestureDrag::create();
  titleBarDrag->set_button(GDK_BUTTON_PRIMARY);
  titleBarDrag->signal_drag_begin().connect([this, gesture = titleBarDrag.get()](double x, double y) {
    windowMoveStarted_ = false;
    if (!isEmptyAt(x, y)) gesture->set_state(Gtk::EventSequenceState::DENIED);
  });
  titleBarDrag->signal_drag_update().connect([this, gesture = titleBarDrag.get()](double dx, double dy) {
    double x = 0, y = 0;
    if (gesture->get_start_point(x, y)) onEmptyDrag(x, y, dx, dy);
  });
  add_controller(titleBarDrag);

  makeIconButton(back_, "go-previous-symbolic", "Back");
  back_.set_margin_end(8);
  back_.signal_clicked().connect([this] {
    if (actions_.onBack) actions_.onBack();
  });
  append(back_);

  // No scroll bar and no overshoot glow: the row simply slides. Only the
  // horizontal axis scrolls; the wheel handler below maps vertical wheels.
  scroller_.set_policy(Gtk::PolicyType::EXTERNAL, Gtk::PolicyType::NEVER);
  scroller_.set_hexpand(true);
  scroller_.set_overlay_scrolling(true);
  scroller_.set_kinetic_scrolling(false);
  scroller_.add_css_class("tab-chip-row");
  scroller_.set_child(chipRow_);
  g_object_set(chipRow_.gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_TAB_LIST, nullptr);
  // The row shows the active chip; a chip keeping the keyboard focus must
  // not pull the row back to itself (as when the window becomes active).
  // The Tab key arrives at the active chip, which is in view, and the
  // arrows scroll to the chip they move to.
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(scroller_.get_child())) viewport->set_scroll_to_focus(false);
  auto focusLeaves = Gtk::EventControllerFocus::create();
  focusLeaves->signal_leave().connect([this] { refreshChipTabStops(); });
  chipRow_.add_controller(focusLeaves);
  auto arrows = Gtk::EventControllerKey::create();
  arrows->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) {
        if ((state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK |
                      Gdk::ModifierType::SHIFT_MASK)) != Gdk::ModifierType{})
          return false;
        if (keyval == GDK_KEY_Left || keyval == GDK_KEY_KP_Left) return moveChipFocus(-1);
        if (keyval == GDK_KEY_Right || keyval == GDK_KEY_KP_Right) return moveChipFocus(1);
        return false;
      },
      false);
  chipRow_.add_controller(arrows);
  // A narrower window must not leave the active chip out of sight.
  scroller_.get_hadjustment()->signal_changed().connect([this] {
    double page = scroller_.get_hadjustment()->get_page_size();
    if (page == lastPageSize_) return;
    lastPageSize_ = page;
    scrollActiveChipIntoView();
  });
  auto wheel = Gtk::EventControllerScroll::create();
  wheel->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
  wheel->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  wheel->signal_scroll().connect(
      [this, controller = wheel.get()](double dx, double dy) {
        if (gtk_event_controller_scroll_get_unit(controller->gobj()) == GDK_SCROLL_UNIT_WHEEL) {
          dx *= kWheelStep;
          dy *= kWheelStep;
        }
        scrollChipsBy(dx, dy);
        return true;
      },
      false);
  scroller_.add_controller(wheel);

  auto drop = Gtk::DropTarget::create(G_TYPE_STRING, Gdk::DragAction::MOVE);
  // Only chips move here: text dragged from a page or another application
  // arrives while no chip is being dragged and is refused.
  drop->signal_accept().connect(
      [this](const Glib::RefPtr<Gdk::Drop>& offer) {
        return !draggedTabId_.empty() && offer && gdk_drop_get_drag(offer->gobj()) != nullptr &&
               gdk_content_formats_contain_gtype(gdk_drop_get_formats(offer->gobj()), G_TYPE_STRING);
      },
      false);
  drop->signal_motion().connect(
      [this](double x, double) {
        showDropMark(draggedTabId_, x);
        return Gdk::DragAction::MOVE;
      },
      false);
  drop->signal_leave().connect([this] { clearDropMark(); });
  drop->signal_drop().connect(
      [this](const Glib::ValueBase& value, double x, double) {
        clearDropMark();
        if (!G_VALUE_HOLDS_STRING(value.gobj())) return false;
        const char* id = g_value_get_string(value.gobj());
        if (!id || id != draggedTabId_) return false;
        dropChip(id, x);
        return true;
      },
      false);
  chipRow_.add_controller(drop);
  append(scroller_);

  makeIconButton(addTab_, "list-add-symbolic", "New tab");
  addTab_.signal_clicked().connect([this] { tabs_.addTab(); });
  append(addTab_);

  append(*spacer(6));
  trailingBox_.set_valign(Gtk::Align::CENTER);
  if (trailing) trailingBox_.append(*trailing);
  append(trailingBox_);
  append(*spacer(6));
  if (menu) {
    menu->set_valign(Gtk::Align::CENTER);
    append(*menu);
  }
  endControls_.set_valign(Gtk::Align::CENTER);
  endControls_.set_margin_end(6);
  append(endControls_);

  css_ = Gtk::CssProvider::create();
  Gtk::StyleContext::add_provider_for_display(get_display(), css_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  tabsListener_ = ScopedListener(tabs_, [this] { rebuild(); });
  rebuild();
}

TabStrip::~TabStrip() {
  if (scrollTick_) chipRow_.remove_tick_callback(scrollTick_);
  Gtk::StyleContext::remove_provider_for_display(get_display(), css_);
  for (auto& [id, chip] : chips_) chipRow_.remove(*chip);
}

void TabStrip::applyTheme(const AppTheme& theme) { css_->load_from_data(tabStripCss(theme)); }

void TabStrip::rebuild() {
  const auto tabs = tabs_.tabs();
  const bool showClose = tabs.size() > 1;

  // Chips are kept by tab identifier, so a chip keeps its hover and callout
  // state while tabs around it are added, closed or moved.
  std::map<std::string, std::unique_ptr<TabChip>> kept;
  Gtk::Widget* previous = nullptr;
  for (std::size_t index = 0; index < tabs.size(); ++index) {
    const auto& entry = tabs[index];
    std::unique_ptr<TabChip> chip;
    if (auto found = chips_.find(entry->id); found != chips_.end()) {
      chip = std::move(found->second);
      chips_.erase(found);
    } else {
      const std::string id = entry->id;
      chip = std::make_unique<TabChip>(
          entry,
          TabChipActions{
              .onTap = [this, id] { tabs_.activate(id); },
              // Closing removes the chip; finish the click handler first.
              // A chip closed from the keyboard hands the focus on to the
              // chip that becomes active.
              .onClose =
                  [this, id] {
                    TabChip* closing = chipFor(id);
                    const bool hadFocus = closing && closing->is_focus();
                    Glib::signal_idle().connect_once([this, id, hadFocus, alive = lifetime_.guard()] {
                      if (!alive) return;
                      tabs_.closeTab(id);
                      TabChip* next = chipFor(tabs_.activeTab()->id);
                      if (hadFocus && next) next->grab_focus();
                    });
                  },
              .onReload =
                  [this, id] {
                    if (actions_.onReloadTab) actions_.onReloadTab(id);
                  },
              .onDuplicate = [this, id] { tabs_.duplicateTab(id); },
              .onCloseOthers = [this, id] { tabs_.closeOtherTabs(id); },
          },
          timers_, clipboard_);
      auto source = Gtk::DragSource::create();
      source->set_actions(Gdk::DragAction::MOVE);
      source->signal_prepare().connect(
          [id](double, double) {
            Glib::Value<Glib::ustring> value;
            value.init(value.value_type());
            value.set(id);
            return Gdk::ContentProvider::create(value);
          },
          false);
      source->signal_drag_end().connect([this](const Glib::RefPtr<Gdk::Drag>&, bool) {
        draggedTabId_.clear();
        clearDropMark();
      });
      source->signal_drag_begin().connect([this, id, chipWidget = chip.get(), source = source.get()](
                                              const Glib::RefPtr<Gdk::Drag>&) {
        draggedTabId_ = id;
        chipWidget->cancelTap();
        // The chip travels with the pointer as it looks, without a lifted look.
        source->set_icon(Gtk::WidgetPaintable::create(*chipWidget), chipWidget->get_width() / 2,
                         chipWidget->get_height() / 2);
      });
      chip->add_controller(source);
      chipRow_.append(*chip);
    }
    chip->update(entry, static_cast<int>(index) == tabs_.activeIndex(), showClose && entry->closable);
    if (previous) chipRow_.reorder_child_after(*chip, *previous);
    else chipRow_.reorder_child_at_start(*chip);
    previous = chip.get();
    kept.emplace(entry->id, std::move(chip));
  }
  for (auto& [id, chip] : chips_) chipRow_.remove(*chip);
  chips_ = std::move(kept);

  refreshChipTabStops();
  back_.set_sensitive(tabs_.activeTab()->canGoBack);
  // Only a change of the active tab scrolls: a title changing elsewhere must
  // not pull the row away from where the user scrolled it.
  if (tabs_.activeTab()->id != shownActiveId_) {
    shownActiveId_ = tabs_.activeTab()->id;
    scrollActiveChipIntoViewAfterLayout();
  }
}

void TabStrip::scrollActiveChipIntoViewAfterLayout() {
  if (scrollTick_) return;
  // A new chip has no place in the row until a layout has run, so look
  // before each frame until it has one (or give up after a few frames,
  // as when the window is hidden).
  scrollTick_ = chipRow_.add_tick_callback([this, frames = 0](const Glib::RefPtr<Gdk::FrameClock>&) mutable {
    if (!scrollActiveChipIntoView() && ++frames < kScrollIntoViewFrames) return true;
    scrollTick_ = 0;
    return false;
  });
}

bool TabStrip::scrollActiveChipIntoView() {
  TabChip* chip = chipFor(tabs_.activeTab()->id);
  return chip && scrollChipIntoView(*chip);
}

bool TabStrip::scrollChipIntoView(TabChip& chip) {
  auto adjustment = scroller_.get_hadjustment();
  if (!adjustment || chip.get_width() <= 0) return false;
  const auto box = chip.get_allocation();
  const double start = box.get_x();
  const double end = start + box.get_width();
  if (end > adjustment->get_upper()) return false;  // the row has not grown yet
  const double value = adjustment->get_value();
  const double page = adjustment->get_page_size();
  if (start < value) adjustment->set_value(start);
  else if (end > value + page) adjustment->set_value(end - page);
  return true;
}

std::vector<TabChip*> TabStrip::chips() const {
  std::vector<TabChip*> ordered;
  for (const auto& entry : tabs_.tabs()) ordered.push_back(chipFor(entry->id));
  return ordered;
}

TabChip* TabStrip::chipFor(const std::string& tabId) const {
  auto found = chips_.find(tabId);
  return found == chips_.end() ? nullptr : found->second.get();
}

int TabStrip::dropIndexAt(double x) const {
  // A drop lands before the first chip whose middle lies right of it.
  int index = 0;
  for (TabChip* chip : chips()) {
    const auto box = chip->get_allocation();
    if (x < box.get_x() + box.get_width() / 2.0) break;
    ++index;
  }
  return index;
}

void TabStrip::dropChip(const std::string& tabId, double x) {
  const auto tabs = tabs_.tabs();
  auto found = std::find_if(tabs.begin(), tabs.end(), [&](const TabEntryRef& entry) { return entry->id == tabId; });
  if (found == tabs.end()) return;
  tabs_.reorder(static_cast<int>(found - tabs.begin()), dropIndexAt(x));
}

bool TabStrip::scrollChipsBy(double dx, double dy) {
  auto adjustment = scroller_.get_hadjustment();
  if (!adjustment) return false;
  const double amount = dy != 0 ? dy : dx;
  const double lower = adjustment->get_lower();
  const double upper = std::max(lower, adjustment->get_upper() - adjustment->get_page_size());
  const double current = adjustment->get_value();
  const double target = std::clamp(current + amount, lower, upper);
  if (target == current) return false;
  adjustment->set_value(target);
  return true;
}

bool TabStrip::isEmptyAt(double x, double y) {
  // Empty is whatever is no control: not a chip, not a button (the window's
  // own buttons included), not the trailing widget. A disabled button is
  // still a button.
  Gtk::Widget* trailing = trailingBox_.get_first_child();
  Gtk::Widget* widget = pick(x, y, Gtk::PickFlags::INSENSITIVE);
  for (; widget && widget != this; widget = widget->get_parent()) {
    if (GTK_IS_BUTTON(widget->gobj()) || GTK_IS_MENU_BUTTON(widget->gobj()) || dynamic_cast<TabChip*>(widget) ||
        widget == trailing)
      return false;
  }
  return true;
}

void TabStrip::onEmptyPress(guint button, int pressCount, double x, double y) {
  if (!isEmptyAt(x, y)) return;
  if (button == GDK_BUTTON_SECONDARY) {
    if (actions_.onShowWindowMenu) actions_.onShowWindowMenu();
  } else if (button == GDK_BUTTON_PRIMARY && pressCount == 2) {
    if (actions_.onToggleMaximized) actions_.onToggleMaximized();
  }
}

void TabStrip::onEmptyDrag(double x, double y, double dx, double dy) {
  if (windowMoveStarted_) return;
  if (!gtk_drag_check_threshold(GTK_WIDGET(gobj()), static_cast<int>(x), static_cast<int>(y),
                                static_cast<int>(x + dx), static_cast<int>(y + dy)))
    return;
  windowMoveStarted_ = true;
  if (actions_.onStartDrag) actions_.onStartDrag();
}

bool TabStrip::moveChipFocus(int step) {
  auto row = chips();
  auto focused = std::find_if(row.begin(), row.end(), [](TabChip* chip) { return chip && chip->is_focus(); });
  if (focused == row.end()) return false;
  const long next = (focused - row.begin()) + step;
  if (next < 0 || next >= static_cast<long>(row.size())) return true;
  TabChip* target = row[static_cast<std::size_t>(next)];
  target->set_focusable(true);
  target->grab_focus();
  refreshChipTabStops();
  scrollChipIntoView(*target);
  return true;
}

void TabStrip::refreshChipTabStops() {
  // The row is one stop of the Tab key, at the active chip (or the chip
  // that has the focus); the arrows move within it.
  for (auto& [id, chip] : chips_) chip->set_focusable(chip->isActive() || chip->is_focus());
}

void TabStrip::showDropMark(const std::string& tabId, double x) {
  const auto row = chips();
  int index = dropIndexAt(x);
  int from = -1;
  for (std::size_t i = 0; i < row.size(); ++i)
    if (row[i]->tabId() == tabId) from = static_cast<int>(i);
  // A drop that would leave the order as it is shows no mark.
  if (from < 0 || index == from || index == from + 1) index = -1;
  if (index == dropMarkIndex_) return;
  dropMarkIndex_ = index;
  for (std::size_t i = 0; i < row.size(); ++i) {
    TabChip::DropMark mark = TabChip::DropMark::none;
    if (static_cast<int>(i) == index) mark = TabChip::DropMark::before;
    else if (index == static_cast<int>(row.size()) && i + 1 == row.size()) mark = TabChip::DropMark::after;
    row[i]->setDropMark(mark);
  }
}

void TabStrip::clearDropMark() {
  if (dropMarkIndex_ < 0) return;
  dropMarkIndex_ = -1;
  for (TabChip* chip : chips()) chip->setDropMark(TabChip::DropMark::none);
}

}  // namespace tolva

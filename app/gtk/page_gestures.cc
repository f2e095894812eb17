/*
 * Puts two capture-phase controllers on the web view area: a click gesture for mouse buttons 8 and
 * 9, and a scroll controller for Ctrl+wheel zoom. Both handlers share one heap copy of the actions
 * through a shared_ptr, so it lives as long as either handler.
 */
#include "gtk/page_gestures.h"

#include <gtkmm/eventcontrollerscroll.h>
#include <gtkmm/gestureclick.h>

#include <cmath>
#include <memory>

namespace tolva {
namespace {

// Back and forward as X11 and libinput number them.
constexpr unsigned kBackButton = 8;
constexpr unsigned kForwardButton = 9;

}  // namespace

void attachPageGestures(Gtk::Widget& area, PageGestureActions actions) {
  auto shared = std::make_shared<PageGestureActions>(std::move(actions));

  auto buttons = Gtk::GestureClick::create();
  // Button 0 takes presses of every button; the handler keeps only back and forward.
  buttons->set_button(0);
  buttons->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  buttons->signal_pressed().connect([shared, gesture = buttons.get()](int, double, double) {
    unsigned button = gesture->get_current_button();
    const auto& run = button == kBackButton ? shared->back : button == kForwardButton ? shared->forward : nullptr;
    // Other buttons, or an unset action, return without claiming, so the page still gets the
    // press.
    if (!run) return;
    // Claiming the sequence keeps the press from also reaching the page.
    gesture->set_state(Gtk::EventSequenceState::CLAIMED);
    run();
  });
  area.add_controller(buttons);

  // Whole wheel notches step once each; smooth scrolling adds up first.
  auto wheel = Gtk::EventControllerScroll::create();
  wheel->set_flags(Gtk::EventControllerScroll::Flags::VERTICAL);
  wheel->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  wheel->signal_scroll().connect(
      [shared, controller = wheel.get(), pending = 0.0](double, double dy) mutable {
        // Without Ctrl, returning false lets the scroll through to the page.
        if ((controller->get_current_event_state() & Gdk::ModifierType::CONTROL_MASK) != Gdk::ModifierType::CONTROL_MASK)
          return false;
        bool notches = gtk_event_controller_scroll_get_unit(controller->gobj()) == GDK_SCROLL_UNIT_WHEEL;
        // A wheel gives 1 per notch; touchpad pixels are divided by 50. For example, three
        // touchpad events of dy 20 make pending 0.4, 0.8 and 1.2, so one zoomOut runs and 0.2 is
        // carried over.
        pending += notches ? dy : dy / kZoomScrollPixels;
        while (std::abs(pending) >= 1) {
          // Scrolling up (negative dy) zooms in, and down zooms out.
          const auto& run = pending < 0 ? shared->zoomIn : shared->zoomOut;
          pending += pending < 0 ? 1 : -1;
          if (run) run();
        }
        // True even when no whole step fired yet, so a partial Ctrl-scroll never scrolls the page.
        return true;
      },
      false);
  area.add_controller(wheel);
}

}  // namespace tolva

#pragma once
// The callout under a tab chip that offers to copy the tab's spec URL: a
// card without arrow that never takes focus and never hides on its own.
// Its owner (the chip) decides when it shows and what it says.

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>
#include <gtkmm/stack.h>

#include <functional>
#include <string>

namespace tolva {

inline constexpr const char* kCopySpecUrlText = "Click to copy this Spec\u2019s URL to paste into your coding agent";
inline constexpr const char* kCopiedText = "Copied";

struct SpecUrlCalloutActions {
  std::function<void()> onEnter;
  std::function<void()> onExit;
  std::function<void()> onClick;
};

class SpecUrlCallout : public Gtk::Popover {
 public:
  explicit SpecUrlCallout(SpecUrlCalloutActions actions);
  ~SpecUrlCallout() override;

  // Shows the copy offer for `url`, or the confirmation when `copied`.
  void showContent(const std::string& url, bool copied);
  bool showsConfirmation() const { return content_.get_visible_child_name() == "copied"; }
  std::string urlText() const { return url_.get_text(); }

 private:
  static gboolean onSurfaceEvent(GSignalInvocationHint*, guint count, const GValue* values, gpointer self);
  void onButton(GdkEvent* event);

  SpecUrlCalloutActions actions_;
  gulong eventHook_ = 0;
  bool pressed_ = false;
  // Both contents take the same room, so the card does not shrink under
  // the pointer when "Copied" replaces the offer.
  Gtk::Stack content_;
  Gtk::Box offer_{Gtk::Orientation::VERTICAL};
  Gtk::Box offerRow_{Gtk::Orientation::HORIZONTAL};
  Gtk::Image copyIcon_;
  Gtk::Label offerText_;
  Gtk::Label url_;
  Gtk::Box confirmation_{Gtk::Orientation::HORIZONTAL};
  Gtk::Image checkIcon_;
  Gtk::Label copiedText_;
};

}  // namespace tolva

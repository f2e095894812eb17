#pragma once
// TabChip: one tab in the tab strip. Shows the title, marks the active tab,
// activates its tab on a tap (a press and release with no drag between),
// offers a close button and, for spec pages, a hover callout that copies
// the tab's URL.
//
// A chip takes the keyboard focus (the strip decides which chip is the
// stop of the Tab key); it has the "tab" role, named by its title:
// Enter or space activates it, Delete closes it (as its close button
// would, so never the last tab), and the strip moves between chips with
// the arrow keys. A middle click closes it too. A cut title shows whole
// in the chip's tooltip.
//
// Callout timing: it opens at once when the pointer enters the chip or the
// callout, and closes 150 ms after the pointer has left both, so the
// pointer can travel from the chip down onto the callout. "Copied" shows
// for 1600 ms after the last copy, or until the callout closes.

#include <gdkmm/clipboard.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tabs/gtk/spec_url_callout.h"
#include "tabs/gtk/tab_context_menu.h"
#include "tabs/gtk/timers.h"
#include "tabs/tab_entry.h"

namespace tolva {

inline constexpr std::chrono::milliseconds kCalloutHideDelay{150};
inline constexpr std::chrono::milliseconds kCopiedDuration{1600};
inline constexpr int kChipMinWidth = 120;
inline constexpr int kChipMaxWidth = 260;

struct TabChipActions {
  std::function<void()> onTap;    // activate the tab
  std::function<void()> onClose;  // close the tab
  // The context menu's other items.
  std::function<void()> onReload;
  std::function<void()> onDuplicate;
  std::function<void()> onCloseOthers;
};

// Puts text on the clipboard; throws when that fails.
using ClipboardWriter = std::function<void(const std::string& text)>;

class TabChip : public Gtk::Widget {
 public:
  enum class HoverArea { chip, callout };

  // `clipboard` defaults to the display's clipboard.
  TabChip(TabEntryRef entry, TabChipActions actions, Timers& timers, ClipboardWriter clipboard = {});
  ~TabChip() override;

  // Reads the entry anew; called by the strip whenever the model changes.
  void update(TabEntryRef entry, bool active, bool showClose);

  const std::string& tabId() const { return entry_->id; }
  bool isActive() const { return active_; }
  bool calloutShown() const { return callout_.get_visible(); }
  bool copied() const { return copied_; }
  Gtk::Button& closeButton() { return close_; }
  SpecUrlCallout& callout() { return callout_; }
  const Gtk::Label& titleLabel() const { return title_; }
  const Gtk::Spinner& loadingSpinner() const { return spinner_; }
  TabContextMenu& contextMenu() { return contextMenu_; }

  // What the chip's pointer controllers run; public so the behaviour can be
  // driven without synthesising pointer events.
  void onChipTap();
  // The press, release and drag start of the chip's primary button, in the
  // chip's coordinates; a release after a press on the chip (not on its
  // close button) with no drag started in between is a tap.
  void onPress(double x, double y);
  void onRelease();
  void cancelTap();
  void onEnter(HoverArea area);
  void onExit(HoverArea area);
  void copy(const std::string& url);
  // A key pressed while the chip has the focus; true when it acted.
  bool onKey(guint keyval);
  void onMiddleClick();
  // Whether the title is cut with an ellipsis (its tooltip shows it whole).
  bool titleIsCut() const;
  // Marks where a dragged chip would land: before or after this chip.
  enum class DropMark { none, before, after };
  void setDropMark(DropMark mark);

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int for_size, int& minimum, int& natural, int& minimum_baseline,
                     int& natural_baseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void showCallout();
  void hideCallout();
  void refreshCallout();
  void onHideTimer();
  void writeClipboard(const std::string& text);
  void close();

  TabEntryRef entry_;
  TabChipActions actions_;
  Timers& timers_;
  ClipboardWriter clipboard_;
  bool active_ = false;
  bool hoverChip_ = false;
  bool hoverCallout_ = false;
  bool copied_ = false;
  bool tapPending_ = false;
  bool showClose_ = false;
  std::unique_ptr<PendingTimer> hideTimer_;
  std::unique_ptr<PendingTimer> copiedTimer_;

  // A chip measures itself (to keep within its width bounds) around one
  // row of title and close button.
  Gtk::Box content_{Gtk::Orientation::HORIZONTAL};
  Gtk::Label title_;
  Gtk::Button close_;
  Gtk::Image closeIcon_;
  Gtk::Box closeSpace_;
  SpecUrlCallout callout_;
  // Spins before the title while the tab's page loads.
  Gtk::Spinner spinner_;
  TabContextMenu contextMenu_;
};

}  // namespace tolva

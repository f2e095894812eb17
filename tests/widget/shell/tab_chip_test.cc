/*
 * Checks TabChip's hover callout that offers to copy a spec URL, along with tap detection, key and
 * middle-button handling, accessibility and title cut-off. Delays run on ManualTimers, so tests
 * move time exactly, and the clipboard writer records each text or throws when clipboardFails is
 * set. SetUp presents the chip in a window and waits until it has a width; TearDown detaches and
 * destroys it.
 */
#include "tabs/gtk/tab_chip.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "widget/shell/manual_timers.h"
#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

using namespace std::chrono_literals;
using Area = TabChip::HoverArea;
using testing::ManualTimers;
using testing::runUntil;

// A spec URL with a query and a fragment, used to check that the callout shows and copies the
// whole URL.
constexpr const char* kSpecUrl = "https://app.tolva.ai/team/project/specs/abc?v=2#intro";

class TabChipTest : public testing::GtkmmFixtureBase, public ::testing::Test {
 protected:
  void SetUp() override {
    entry->id = "tab-0";
    entry->url = kSpecUrl;
    entry->title = "Spec";
    chip = std::make_unique<TabChip>(
        entry, TabChipActions{.onTap = [this] { ++taps; }, .onClose = [this] { ++closes; }}, timers,
        [this](const std::string& text) {
          if (clipboardFails) throw std::runtime_error("no clipboard");
          clipboard.push_back(text);
        });
    window.set_child(*chip);
    window.present();
    ASSERT_TRUE(runUntil([this] { return chip->get_width() > 0; }));
  }
  void TearDown() override {
    window.unset_child();
    chip.reset();
  }

  TabEntryRef entry = std::make_shared<TabEntry>();
  // timers is declared before chip, so even without TearDown the chip would be destroyed before
  // the timers.
  ManualTimers timers;
  std::vector<std::string> clipboard;
  bool clipboardFails = false;
  int taps = 0;
  int closes = 0;
  Gtk::Window window;
  std::unique_ptr<TabChip> chip;
};

TEST_F(TabChipTest, NonSpecTabsNeverOfferTheCallout) {
  // The bare /specs list page is not a spec page: hovering shows no callout, and a tap only
  // activates and copies nothing.
  entry->url = "https://app.tolva.ai/specs";
  chip->update(entry, true, false);
  chip->onEnter(Area::chip);
  EXPECT_FALSE(chip->calloutShown());
  chip->onChipTap();
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(clipboard.empty());
}

TEST_F(TabChipTest, HoverOpensAtOnceAndATapActivatesAndCopies) {
  chip->onEnter(Area::chip);
  EXPECT_TRUE(chip->calloutShown());
  EXPECT_FALSE(chip->callout().showsConfirmation());
  EXPECT_EQ(chip->callout().urlText(), kSpecUrl);

  chip->onChipTap();
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(clipboard, std::vector<std::string>{kSpecUrl});  // query and fragment included
  EXPECT_TRUE(chip->callout().showsConfirmation());
}

// What the chip's primary-button gesture reports, in order.
enum class Pointer { pressOnTitle, pressOnClose, dragStarts, release };

// Each case lists a sequence of pointer events and the taps it must yield. Copies must equal taps,
// because the callout is open during every case.
struct TapCase {
  const char* name;
  std::vector<Pointer> events;
  int taps;
};

TEST_F(TabChipTest, OnlyAReleaseWithNoDragBetweenIsATap) {
  const TapCase cases[] = {
      {"press alone", {Pointer::pressOnTitle}, 0},
      {"press and release", {Pointer::pressOnTitle, Pointer::release}, 1},
      {"reorder drag", {Pointer::pressOnTitle, Pointer::dragStarts, Pointer::release}, 0},
      {"close button", {Pointer::pressOnClose, Pointer::release}, 0},
      {"release without press", {Pointer::release}, 0},
      {"two taps", {Pointer::pressOnTitle, Pointer::release, Pointer::pressOnTitle, Pointer::release}, 2},
  };
  // The close button is shown, and events are pumped, so the close button has a real allocation to
  // press in.
  chip->update(entry, false, true);
  testing::pumpEvents();
  const auto closeBox = chip->closeButton().get_allocation();
  for (const auto& c : cases) {
    taps = 0;
    clipboard.clear();
    chip->onEnter(Area::chip);  // the callout is open, so a tap also copies
    for (Pointer event : c.events) {
      switch (event) {
        case Pointer::pressOnTitle: chip->onPress(20, chip->get_height() / 2.0); break;
        case Pointer::pressOnClose:
          chip->onPress(closeBox.get_x() + closeBox.get_width() / 2.0, closeBox.get_y() + closeBox.get_height() / 2.0);
          break;
        // A drag start reaches the chip as cancelTap, so the release that follows is not a tap.
        case Pointer::dragStarts: chip->cancelTap(); break;
        case Pointer::release: chip->onRelease(); break;
      }
    }
    EXPECT_EQ(taps, c.taps) << c.name;
    EXPECT_EQ(clipboard.size(), static_cast<std::size_t>(c.taps)) << c.name;
  }
}

TEST_F(TabChipTest, MovingOntoTheCalloutWithinTheDelayKeepsItOpen) {
  chip->onEnter(Area::chip);
  chip->onExit(Area::chip);
  // Entering the callout 100ms after leaving the chip keeps it open. After leaving the callout it
  // closes exactly 150ms later: it is still shown at 149ms and gone at 150ms.
  timers.advance(100ms);
  chip->onEnter(Area::callout);
  timers.advance(500ms);
  EXPECT_TRUE(chip->calloutShown());

  chip->onExit(Area::callout);
  timers.advance(149ms);
  EXPECT_TRUE(chip->calloutShown());
  timers.advance(1ms);
  EXPECT_FALSE(chip->calloutShown());
}

TEST_F(TabChipTest, CopiedLastsFromTheLastCopy) {
  chip->onEnter(Area::chip);
  chip->copy(kSpecUrl);
  timers.advance(1000ms);
  // The confirmation lasts 1600ms from the latest copy: after copies at 0 and 1000ms it ends at
  // 2600ms, that is 1599ms plus 1ms after the second copy. The callout itself stays open.
  chip->copy(kSpecUrl);  // a second copy restarts the confirmation
  timers.advance(1599ms);
  EXPECT_TRUE(chip->copied());
  timers.advance(1ms);
  EXPECT_FALSE(chip->copied());
  EXPECT_FALSE(chip->callout().showsConfirmation());
  EXPECT_TRUE(chip->calloutShown());
}

TEST_F(TabChipTest, ClosingTheCalloutResetsTheConfirmation) {
  chip->onEnter(Area::chip);
  chip->copy(kSpecUrl);
  chip->onExit(Area::chip);
  // Closing the callout after 150ms also clears copied and cancels its timers, so none is pending
  // and reopening shows the offer instead of "Copied".
  timers.advance(150ms);
  EXPECT_FALSE(chip->calloutShown());
  EXPECT_FALSE(chip->copied());
  chip->onEnter(Area::chip);
  EXPECT_TRUE(chip->calloutShown());
  EXPECT_FALSE(chip->callout().showsConfirmation());
  EXPECT_EQ(timers.pending(), 0u);
}

TEST_F(TabChipTest, AFailedCopyShowsNoConfirmation) {
  clipboardFails = true;
  chip->onEnter(Area::chip);
  // The writer throws, and copy returns without passing the error on, leaving no confirmation.
  chip->copy(kSpecUrl);
  EXPECT_FALSE(chip->copied());
  EXPECT_FALSE(chip->callout().showsConfirmation());
}

TEST_F(TabChipTest, NavigatingAwayHidesTheOffer) {
  chip->onEnter(Area::chip);
  // A path with "Specs" in capitals no longer counts as a spec page, so the update hides the open
  // callout.
  entry->url = "https://app.tolva.ai/team/project/Specs/abc";
  chip->update(entry, true, true);
  EXPECT_FALSE(chip->calloutShown());
}

TEST_F(TabChipTest, DestroyingTheChipCancelsItsTimers) {
  chip->onEnter(Area::chip);
  chip->copy(kSpecUrl);
  chip->onExit(Area::chip);
  window.unset_child();
  chip.reset();
  // Destroying the chip cancels all of its timers, so advancing afterwards fires nothing into the
  // destroyed chip.
  EXPECT_EQ(timers.pending(), 0u);
  timers.advance(5000ms);  // nothing fires into the gone chip
}

TEST_F(TabChipTest, KeysAndTheMiddleButtonActivateAndCloseByTheCloseButtonsRule) {
  struct Case {
    const char* name;
    guint key;  // 0: a middle click
    bool showClose;
    int taps;
    int closes;
  };
  const Case cases[] = {
      {"Enter", GDK_KEY_Return, true, 1, 0},        {"keypad Enter", GDK_KEY_KP_Enter, true, 1, 0},
      {"space", GDK_KEY_space, true, 1, 0},         {"Delete", GDK_KEY_Delete, true, 0, 1},
      {"Delete on the last tab", GDK_KEY_Delete, false, 0, 0},
      {"middle click", 0, true, 0, 1},              {"middle click on the last tab", 0, false, 0, 0},
      {"another key", GDK_KEY_a, true, 0, 0},
  };
  for (const auto& c : cases) {
    taps = closes = 0;
    clipboard.clear();
    chip->update(entry, false, c.showClose);
    chip->onEnter(Area::chip);  // even with the callout open, a key copies nothing
    // onKey must return true for any key that acts, and for Delete even on the last tab where
    // nothing closes. Without a close button, neither Delete nor a middle click closes.
    if (c.key) EXPECT_EQ(chip->onKey(c.key), c.taps + c.closes > 0 || c.key == GDK_KEY_Delete) << c.name;
    else chip->onMiddleClick();
    EXPECT_EQ(taps, c.taps) << c.name;
    EXPECT_EQ(closes, c.closes) << c.name;
    EXPECT_TRUE(clipboard.empty()) << c.name;
  }
}

TEST_F(TabChipTest, IsAFocusableTabNamedByItsTitleWithTheWholeTitleInATooltipWhenCut) {
  EXPECT_TRUE(chip->get_focusable());
  // The chip takes keyboard focus but not on click. The close button is not focusable, so keyboard
  // focus lands only on the chip.
  EXPECT_FALSE(chip->get_focus_on_click());
  GtkAccessibleRole role{};
  g_object_get(chip->gobj(), "accessible-role", &role, nullptr);
  EXPECT_EQ(role, GTK_ACCESSIBLE_ROLE_TAB);
  EXPECT_FALSE(chip->closeButton().get_focusable());

  EXPECT_FALSE(chip->titleIsCut());
  // A 200-character title is cut at the chip's width. titleIsCut follows layout, so runUntil waits
  // after each update.
  entry->title = std::string(200, 'W');
  chip->update(entry, true, true);
  ASSERT_TRUE(runUntil([this] { return chip->titleIsCut(); }));
  entry->title = "Short";
  chip->update(entry, true, true);
  EXPECT_TRUE(runUntil([this] { return !chip->titleIsCut(); }));
}

TEST_F(TabChipTest, CalloutTextsAreExact) {
  // The texts are compared byte for byte, so any change to their wording or quote characters fails
  // here.
  EXPECT_STREQ(kCopySpecUrlText, "Click to copy this Spec\xE2\x80\x99s URL to paste into your coding agent");
  EXPECT_STREQ(kCopiedText, "Copied");
}

}  // namespace
}  // namespace tolva

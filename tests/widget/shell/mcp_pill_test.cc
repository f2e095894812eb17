/*
 * Checks that McpPill stays hidden until it is shown a visible view, keeps its label text
 * unchanged, offers a close mark only for snoozable views, and routes presses to onTap or
 * onSnooze. SetUp puts the pill in a presented window so it gets laid out, and TearDown detaches
 * it before the window is destroyed. It also checks the icon name for each kind and the warning
 * colour in the CSS built from a dark theme.
 */
#include "mcp/gtk/mcp_pill.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "widget/shell/widget_helpers.h"

namespace tolva {
namespace {

using testing::runUntil;

class McpPillTest : public testing::GtkmmFixtureBase, public ::testing::Test {
 protected:
  void SetUp() override {
    window.set_child(pill);
    window.present();
  }
  void TearDown() override { window.unset_child(); }

  int taps = 0;
  int snoozes = 0;
  McpPill pill{{.onTap = [this] { ++taps; }, .onSnooze = [this] { ++snoozes; }}};
  Gtk::Window window;
};

TEST_F(McpPillTest, HiddenUntilGivenAVisibleView) {
  EXPECT_FALSE(pill.get_visible());
  pill.show({.visible = true, .iconName = mcpPillIconName("connected"), .label = "  Connected  "});
  EXPECT_TRUE(pill.get_visible());
  EXPECT_EQ(pill.label().get_text(), "  Connected  ");  // blanks are kept
  EXPECT_FALSE(pill.closeButton().get_visible());       // persistent: no close mark
  // A default-constructed PillView hides the pill again.
  pill.show(PillView{});
  EXPECT_FALSE(pill.get_visible());
}

TEST_F(McpPillTest, CloseMarkSnoozesWithoutTapping) {
  pill.show({.visible = true,
             .iconName = mcpPillIconName("repair"),
             .label = "Repair",
             .snoozable = true,
             .usesWarningColor = true});
  // The close button has a width only once it has been laid out, so the coordinates translated
  // next land on it.
  ASSERT_TRUE(runUntil([this] { return pill.closeButton().get_width() > 0; }));
  EXPECT_TRUE(pill.icon().has_css_class("mcp-pill-warning"));

  // A press on the close mark is the close button's; the pill ignores it.
  double x = 0, y = 0;
  // The point (2,2) inside the close button is converted into pill coordinates, so pressAt sees a
  // press on the close mark. The button click that follows is what snoozes.
  pill.closeButton().translate_coordinates(pill, 2, 2, x, y);
  pill.pressAt(x, y);
  testing::click(pill.closeButton());
  EXPECT_EQ(snoozes, 1);
  EXPECT_EQ(taps, 0);

  // A press at the pill's own (2,2), away from the close mark, counts as one tap.
  pill.pressAt(2, 2);
  EXPECT_EQ(taps, 1);
}

TEST_F(McpPillTest, IconsByKind) {
  EXPECT_EQ(mcpPillIconName("connected"), "emblem-ok-symbolic");
  EXPECT_EQ(mcpPillIconName("ready"), "thunderbolt-symbolic");
  EXPECT_EQ(mcpPillIconName("repair"), "dialog-warning-symbolic");
  EXPECT_EQ(mcpPillIconName("install"), "folder-download-symbolic");
}

TEST_F(McpPillTest, WarningColourFollowsTheTheme) {
  AppTheme dark{schemeFromSeed(kSeedColor, ThemeMode::dark), {kWarningDark}};
  // The expected rgba text fixes the exact form in which the warning colour is written into the
  // .mcp-pill-warning rule, with alpha to three decimals.
  EXPECT_NE(mcpPillCss(dark).find(".mcp-pill-warning { color: rgba(251,191,36,1.000)"), std::string::npos);
}

}  // namespace
}  // namespace tolva

/*
 * Tests how indicator arguments are parsed into an McpIndicator, how the controller decides
 * whether its pill is shown and how often it notifies, and which colours a pill gets for each
 * indicator kind.
 */
#include "mcp/mcp_indicator.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

TEST(McpIndicatorTryParse, NeedsExactKindAndVisibilityAndANonBlankLabel) {
  struct Case {
    ValueMap arguments;
    std::optional<McpIndicator> indicator;
  } cases[] = {
      {{{"kind", "connected"}, {"label", "MCP on"}, {"visibility", "persistent"}},
       McpIndicator{McpIndicatorKind::connected, "MCP on", McpIndicatorVisibility::persistent}},
      {{{"kind", "ready"}, {"label", " x "}, {"visibility", "snoozable"}},
       McpIndicator{McpIndicatorKind::ready, " x ", McpIndicatorVisibility::snoozable}},
      {{{"kind", "install"}, {"label", "x"}, {"visibility", "snoozable"}},
       McpIndicator{McpIndicatorKind::install, "x", McpIndicatorVisibility::snoozable}},
      {{{"kind", "Connected"}, {"label", "x"}, {"visibility", "persistent"}}, std::nullopt},
      {{{"kind", " ready"}, {"label", "x"}, {"visibility", "persistent"}}, std::nullopt},
      {{{"kind", "repair"}, {"label", "x"}, {"visibility", "Persistent"}}, std::nullopt},
      {{{"kind", "repair"}, {"label", " \t"}, {"visibility", "persistent"}}, std::nullopt},
      {{{"kind", "repair"}, {"label", 5}, {"visibility", "persistent"}}, std::nullopt},
      {{{"kind", "repair"}, {"visibility", "persistent"}}, std::nullopt},
      {{{"kind", 1}, {"label", "x"}, {"visibility", "persistent"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(McpIndicator::tryParse(c.arguments), c.indicator) << Value(c.arguments).debugString();
}

TEST(McpIndicatorController, SnoozeHidesOnlySnoozablePillsUntilTheNextSet) {
  McpIndicatorController controller;
  int notified = 0;
  // notified counts each change notification for as long as the listener is in scope.
  ScopedListener listener(controller, [&] { ++notified; });
  EXPECT_EQ(controller.pill(), McpPillView::hidden());

  McpIndicator snoozable{McpIndicatorKind::repair, "Fix", McpIndicatorVisibility::snoozable};
  controller.set(snoozable);
  controller.snooze();
  EXPECT_EQ(controller.pill(), McpPillView::hidden());
  // Setting an indicator clears the snooze even when it is the same one, so the pill shows again.
  controller.set(snoozable);  // the same status again shows it again
  EXPECT_EQ(controller.pill(), (McpPillView{true, "Fix"}));

  controller.set(McpIndicator{McpIndicatorKind::connected, "On", McpIndicatorVisibility::persistent});
  controller.snooze();
  EXPECT_TRUE(controller.snoozed());
  // A persistent indicator stays visible while snoozed, even though snoozed() reports true.
  EXPECT_EQ(controller.pill(), (McpPillView{true, "On"}));
  controller.clear();
  EXPECT_FALSE(controller.snoozed());
  EXPECT_EQ(controller.pill(), McpPillView::hidden());
  // Six notifications, one for each set, snooze and clear call: set, snooze, set, set, snooze,
  // clear. Reading pill() sends none.
  EXPECT_EQ(notified, 6);
}

TEST(ResolveMcpPillColors, OnlyRepairTakesTheWarningColour) {
  ColorScheme scheme;
  scheme.surfaceContainerHighest = Color::fromArgb(0xFF111111);
  scheme.onSurface = Color::fromArgb(0xFF222222);
  scheme.outlineVariant = Color::fromArgb(0xFF333333);
  TolvaWarningColors warning{kWarningDark};
  auto repair = resolveMcpPillColors(McpIndicatorKind::repair, scheme, warning);
  // The repair colours take the scheme's surface, text and outline colours, the outline with its
  // alpha lowered from 0xFF to 0x99, and the warning colour as the icon.
  EXPECT_EQ(repair, (McpPillColors{Color::fromArgb(0xFF111111), Color::fromArgb(0xFF222222),
                                   Color::fromArgb(0x99333333), kWarningDark}));
  for (auto kind : {std::optional<McpIndicatorKind>(McpIndicatorKind::connected),
                    std::optional<McpIndicatorKind>(McpIndicatorKind::install), std::optional<McpIndicatorKind>()})
    EXPECT_EQ(resolveMcpPillColors(kind, scheme, warning).icon, scheme.onSurface);
}

}  // namespace
}  // namespace tolva

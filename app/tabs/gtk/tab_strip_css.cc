/*
 * Builds the tab strip's whole style sheet as one CSS string from the theme's colour scheme, one
 * rule appended after another. Hover, pressed, disabled and outline colours come from the
 * anonymous helper, which turns a scheme colour into a translucent overlay. Rule order matters
 * where selectors are equally specific: the drop-mark rules follow the active-chip rule, so on an
 * active chip the drop mark still wins. The result is meant to be loaded into a CSS provider and
 * rebuilt whenever the theme changes.
 */
#include "tabs/gtk/tab_strip_css.h"

namespace tolva {
namespace {

// Scales the colour's existing alpha rather than replacing it, rounding to the nearest step. For
// example, an opaque colour (alpha 255) at 0.12 gives 255 × 0.12 + 0.5 = 31.1, so alpha 31; a
// colour that is already translucent becomes fainter still.
Color withOpacity(Color color, double opacity) {
  color.alpha = static_cast<uint8_t>(color.alpha * opacity + 0.5);
  return color;
}

}  // namespace

std::string tabStripCss(const AppTheme& theme) {
  const ColorScheme& s = theme.scheme;
  std::string css;
  css += ".tab-strip { background-color: " + s.surface.css() + "; min-height: 48px; }\n";
  // Tonal icon buttons: small, round, filled with the secondary container.
  css += ".tab-strip button.tab-strip-button { min-width: 28px; min-height: 28px; padding: 0; border-radius: 9999px;"
         " border: none; box-shadow: none; background: " + s.secondaryContainer.css() +
         "; color: " + s.onSecondaryContainer.css() + "; -gtk-icon-size: 18px; }\n";
  // The hover background replaces the filled container colour with a faint overlay of the button's
  // own foreground colour, so the strip's surface shows through beneath it.
  css += ".tab-strip button.tab-strip-button:hover { background: " +
         withOpacity(s.onSecondaryContainer, 0.12).css() + "; }\n";
  css += ".tab-strip button.tab-strip-button:disabled { background: " + withOpacity(s.onSurface, 0.12).css() +
         "; color: " + withOpacity(s.onSurface, 0.38).css() + "; }\n";
  // The menu button is flat and only gains a faint overlay when hovered or while its menu is open
  // (checked).
  css += ".tab-strip menubutton.tab-strip-menu > button { min-width: 28px; min-height: 28px; padding: 0;"
         " border-radius: 9999px; border: none; box-shadow: none; background: none; color: " +
         s.onSurfaceVariant.css() + "; }\n";
  css += ".tab-strip menubutton.tab-strip-menu > button:hover, .tab-strip menubutton.tab-strip-menu > button:checked"
         " { background: " + withOpacity(s.onSurface, 0.08).css() + "; }\n";
  // Clears the shading GTK draws at the row's scrolled edges, so chips cut off at either end are
  // not darkened.
  css += ".tab-strip scrolledwindow.tab-chip-row undershoot, .tab-strip scrolledwindow.tab-chip-row overshoot"
         " { background: none; box-shadow: none; }\n";
  // The outline is an inset shadow so that it takes no room: the chip's
  // width bounds are those of its allocation.
  css += ".tab-chip { border-radius: 8px; background-color: " + s.surfaceContainerHigh.css() +
         "; box-shadow: inset 0 0 0 1px " + withOpacity(s.outlineVariant, 0.5).css() + "; }\n";
  css += ".tab-chip .tab-chip-title { font-size: 14px; font-weight: 500; color: " + s.onSurfaceVariant.css() + "; }\n";
  // box-shadow: none removes the inset outline, so the active chip shows only its filled
  // background.
  css += ".tab-chip.tab-chip-active { background-color: " + s.secondaryContainer.css() +
         "; box-shadow: none; }\n";
  css += ".tab-chip.tab-chip-active .tab-chip-title { font-weight: 600; color: " + s.onSecondaryContainer.css() +
         "; }\n";
  css += ".tab-chip button.tab-chip-close { min-width: 22px; min-height: 22px; padding: 0; margin: 0 4px;"
         " border-radius: 6px; border: none; box-shadow: none; background: none; color: " +
         withOpacity(s.onSurfaceVariant, 0.85).css() + "; }\n";
  css += ".tab-chip.tab-chip-active button.tab-chip-close { color: " +
         withOpacity(s.onSecondaryContainer, 0.85).css() + "; }\n";
  // The keyboard focus ring, and the bar that marks where a dragged chip
  // would land (drawn in the chip's margin, so nothing moves).
  css += ".tab-chip:focus-visible { outline: 2px solid " + s.primary.css() +
         "; outline-offset: -2px; }\n";
  // Each box-shadow here replaces the chip's whole shadow, including its inset outline, for as
  // long as the mark shows. The zero-blur shadow, offset 3 px to the left (or to the right in the
  // next rule), draws a solid bar just outside that edge of the chip.
  css += ".tab-chip.tab-chip-drop-before { box-shadow: -3px 0 0 0 " + s.primary.css() + "; }\n";
  css += ".tab-chip.tab-chip-drop-after { box-shadow: 3px 0 0 0 " + s.primary.css() + "; }\n";
  css += ".tab-chip button.tab-chip-close:hover { background: " + withOpacity(s.onSurface, 0.08).css() + "; }\n";
  // The popover's contents node carries the callout's visible box, which is why the padding,
  // corners and border sit on it rather than on the popover itself.
  css += "popover.spec-callout > contents { padding: 12px 14px; border-radius: 12px; background-color: " +
         s.surfaceContainerHighest.css() + "; color: " + s.onSurface.css() +
         "; border: 1px solid " +
         withOpacity(s.outlineVariant, 0.6).css() + "; }\n";
  css += "popover.spec-callout .spec-callout-icon { color: " + s.primary.css() + "; }\n";
  css += "popover.spec-callout .spec-callout-title { font-size: 13px; font-weight: 600; }\n";
  css += "popover.spec-callout .spec-callout-url { font-size: 11px; color: " +
         withOpacity(s.onSurfaceVariant, 0.8).css() + "; }\n";
  return css;
}

}  // namespace tolva

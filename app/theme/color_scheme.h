#pragma once
// A light or dark colour scheme derived from one seed colour with tonal
// palettes: each role is the seed's hue at a fixed lightness (CIELAB L*)
// and a chroma suited to the role, brought into the sRGB gamut.

#include "theme/color.h"
#include "theme/theme_controller.h"

namespace tolva {

inline constexpr Color kSeedColor = Color::fromArgb(0xFF3F51B5);
inline constexpr Color kWarningLight = Color::fromArgb(0xFFB45309);
inline constexpr Color kWarningDark = Color::fromArgb(0xFFFBBF24);

struct ColorScheme {
  ThemeMode brightness = ThemeMode::light;
  Color primary, onPrimary, primaryContainer, onPrimaryContainer;
  Color secondary, onSecondary, secondaryContainer, onSecondaryContainer;
  Color surface, onSurface, onSurfaceVariant;
  Color surfaceContainerHigh, surfaceContainerHighest;
  Color outline, outlineVariant;
  Color error;
};

// The warning colour every theme carries (read by the MCP pill).
struct TolvaWarningColors {
  Color warning;
};

struct AppTheme {
  ColorScheme scheme;
  TolvaWarningColors warningColors;
};

ColorScheme schemeFromSeed(Color seed, ThemeMode brightness);

// The theme for `brightness`: derived from the seed, with the controller's
// background as surface only when `brightness` is the mode on screen.
AppTheme themeData(ThemeMode brightness, const ThemeController& controller);

}  // namespace tolva

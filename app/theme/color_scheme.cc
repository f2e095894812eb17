/*
 * Derives a light or dark colour scheme from one seed colour. The seed goes from sRGB through
 * linear light and CIE XYZ to CIELAB in polar form (lightness, chroma, hue). Tonal palettes keep
 * the seed's hue at fixed chromas, and each role takes one palette at a set lightness, converted
 * back into the sRGB gamut. themeData adds the warning colour and may swap in the controller's
 * background.
 */
#include "theme/color_scheme.h"

#include <algorithm>
#include <cmath>

namespace tolva {
namespace {

struct Lch {
  double lightness, chroma, hueDegrees;
};

// Undoes the sRGB curve: 0 maps to 0 and 255 to 1, with a linear segment near black.
double toLinear(double channel) {
  channel /= 255.0;
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double fromLinear(double linear) {
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// D65 white point.
constexpr double kWhite[3] = {0.95047, 1.0, 1.08883};

// Cube root above the CIELAB threshold and a straight line below it, so very dark colours stay
// finite and continuous; labFInverse undoes it.
double labF(double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; }
double labFInverse(double t) { return t * t * t > 216.0 / 24389 ? t * t * t : (116 * t - 16) / (24389.0 / 27); }

Lch toLch(Color color) {
  double r = toLinear(color.red), g = toLinear(color.green), b = toLinear(color.blue);
  double xyz[3] = {0.4124 * r + 0.3576 * g + 0.1805 * b, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                   0.0193 * r + 0.1192 * g + 0.9505 * b};
  double fx = labF(xyz[0] / kWhite[0]), fy = labF(xyz[1] / kWhite[1]), fz = labF(xyz[2] / kWhite[2]);
  double l = 116 * fy - 16, a = 500 * (fx - fy), bb = 200 * (fy - fz);
  // Chroma is the distance from the grey axis in the a–b plane; hue is its angle in degrees.
  return {l, std::hypot(a, bb), std::atan2(bb, a) * 180 / M_PI};
}

// Converts to sRGB, lowering chroma until the colour fits the gamut.
Color fromLch(Lch lch) {
  // Each pass lowers chroma by 1 and keeps lightness and hue. A start of 5.5 tries 5.5, 4.5 … 1.5
  // and then 0.5, which is accepted whether or not it fits.
  for (double chroma = lch.chroma; chroma >= 0; chroma -= 1) {
    double hue = lch.hueDegrees * M_PI / 180;
    double a = chroma * std::cos(hue), b = chroma * std::sin(hue);
    double fy = (lch.lightness + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
    double x = kWhite[0] * labFInverse(fx), y = kWhite[1] * labFInverse(fy), z = kWhite[2] * labFInverse(fz);
    double rgb[3] = {3.2406 * x - 1.5372 * y - 0.4986 * z, -0.9689 * x + 1.8758 * y + 0.0415 * z,
                     0.0557 * x - 0.2040 * y + 1.0570 * z};
    // The 0.0005 margin lets channels that fall a rounding step outside [0,1] count as fitting.
    bool inGamut = std::all_of(std::begin(rgb), std::end(rgb), [](double c) { return c >= -0.0005 && c <= 1.0005; });
    if (inGamut || chroma < 1) {
      auto channel = [](double linear) {
        // Out-of-range linear values are clamped before the curve is applied, then scaled and
        // rounded to 0–255.
        return uint8_t(std::lround(std::clamp(fromLinear(std::clamp(linear, 0.0, 1.0)), 0.0, 1.0) * 255));
      };
      return Color{255, channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
    }
  }
  // Reached only when the starting chroma is negative or NaN, so no pass runs; the result is
  // opaque black.
  return Color{};
}

struct Palette {
  double chroma, hue;
  Color tone(double lightness) const { return fromLch({lightness, chroma, hue}); }
};

}  // namespace

ColorScheme schemeFromSeed(Color seed, ThemeMode brightness) {
  Lch source = toLch(seed);
  // Chroma is raised to at least 48, so a greyish seed still gives a visibly coloured primary.
  Palette primary{std::max(source.chroma, 48.0), source.hueDegrees};
  Palette secondary{16, source.hueDegrees};
  Palette neutral{4, source.hueDegrees};
  Palette neutralVariant{8, source.hueDegrees};
  // The error palette ignores the seed: its chroma is fixed at 60 and its hue at 30 degrees.
  Palette error{60, 30};
  ColorScheme s;
  s.brightness = brightness;
  // Light mode puts accents at tone 40, the colour on them at 100 and containers at 90; dark mode
  // uses 80, 20 and 30 instead.
  if (brightness == ThemeMode::light) {
    s.primary = primary.tone(40), s.onPrimary = primary.tone(100);
    s.primaryContainer = primary.tone(90), s.onPrimaryContainer = primary.tone(10);
    s.secondary = secondary.tone(40), s.onSecondary = secondary.tone(100);
    s.secondaryContainer = secondary.tone(90), s.onSecondaryContainer = secondary.tone(10);
    s.surface = neutral.tone(98), s.onSurface = neutral.tone(10), s.onSurfaceVariant = neutralVariant.tone(30);
    s.surfaceContainerHigh = neutral.tone(92), s.surfaceContainerHighest = neutral.tone(90);
    s.outline = neutralVariant.tone(50), s.outlineVariant = neutralVariant.tone(80);
    s.error = error.tone(40);
  } else {
    s.primary = primary.tone(80), s.onPrimary = primary.tone(20);
    s.primaryContainer = primary.tone(30), s.onPrimaryContainer = primary.tone(90);
    s.secondary = secondary.tone(80), s.onSecondary = secondary.tone(20);
    s.secondaryContainer = secondary.tone(30), s.onSecondaryContainer = secondary.tone(90);
    s.surface = neutral.tone(6), s.onSurface = neutral.tone(90), s.onSurfaceVariant = neutralVariant.tone(80);
    s.surfaceContainerHigh = neutral.tone(17), s.surfaceContainerHighest = neutral.tone(22);
    s.outline = neutralVariant.tone(60), s.outlineVariant = neutralVariant.tone(30);
    s.error = error.tone(80);
  }
  return s;
}

AppTheme themeData(ThemeMode brightness, const ThemeController& controller) {
  AppTheme theme{schemeFromSeed(kSeedColor, brightness),
                 {brightness == ThemeMode::light ? kWarningLight : kWarningDark}};
  // The theme of the other brightness keeps its derived surface.
  if (brightness == controller.mode()) theme.scheme.surface = controller.background();
  return theme;
}

}  // namespace tolva

#pragma once
// The style sheet of the tab strip, its chips and the spec-URL callout,
// generated from the theme's colour scheme.

#include <string>

#include "theme/color_scheme.h"

namespace tolva {

std::string tabStripCss(const AppTheme& theme);

}  // namespace tolva

#pragma once
// GTK style sheet text for one application theme.

#include <string>

#include "theme/color_scheme.h"

namespace tolva {

std::string themeCss(const AppTheme& theme);

}  // namespace tolva

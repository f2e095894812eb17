#include "theme/theme_controller.h"

namespace tolva {

void ThemeController::apply(ThemeMode mode, Color background) {
  if (mode == mode_ && background == background_) return;
  mode_ = mode;
  background_ = background;
  notifyListeners();
}

}  // namespace tolva

/*
 * Connects the tray plug-in to the theme channel and the tray service. setUp runs its steps in
 * order: listen, read the panel theme, set the icon, hook theme changes, set the menu. initialize
 * logs any failure instead of rethrowing it. The two flags record which hooks setUp reached, so
 * the destructor undoes only those.
 */
#include "tray/tray_bootstrap.h"

#include <stdexcept>

#include "core/debug_log.h"

namespace tolva {

namespace {


const char* iconFor(bool isLight) { return isLight ? kTrayLightIcon : kTrayDarkIcon; }

}  // namespace

TrayBootstrap::~TrayBootstrap() {
  if (listening_) tray_->removeListener(*this);
  if (themeHooked_) themeChannel_.onThemeChanged = nullptr;
}

Task<void> TrayBootstrap::initialize() {
  std::exception_ptr failure;
  try {
    co_await setUp();
  } catch (...) {
    failure = std::current_exception();
  }
  // A null tray ends up here too, as the runtime_error thrown at the start of setUp.
  if (failure) debugPrint("[tray] initialize failed: " + describeError(failure));
}

Task<void> TrayBootstrap::setUp() {
  if (!tray_) throw std::runtime_error("no tray plug-in is registered");
  tray_->addListener(*this);
  listening_ = true;
  bool isLight = co_await themeChannel_.isLight();
  co_await tray_->setIcon(iconFor(isLight));
  // Until this line, theme announcements from the runner are ignored; afterwards each one swaps
  // the icon.
  themeChannel_.onThemeChanged = [this](bool light) { return swapIcon(light); };
  themeHooked_ = true;
  co_await tray_->setContextMenu(TrayService::menuFor());
}

Task<void> TrayBootstrap::swapIcon(bool isLight) {
  std::exception_ptr failure;
  try {
    co_await tray_->setIcon(iconFor(isLight));
  } catch (...) {
    failure = std::current_exception();
  }
  // A failed swap is only logged; the old icon stays and later announcements still try again.
  if (failure) debugPrint("[tray] theme re-swap failed: " + describeError(failure));
}

void TrayBootstrap::onTrayIconMouseDown(const std::string& activationToken) {
  // Listener callbacks return nothing, so each action is started detached and runs on its own.
  detach(service_.window().show(activationToken));
}

void TrayBootstrap::onTrayIconRightMouseDown() { detach(tray_->popUpContextMenu()); }

void TrayBootstrap::onTrayMenuItemClick(const std::string& key) { detach(service_.onMenuItemSelected(key)); }

}  // namespace tolva

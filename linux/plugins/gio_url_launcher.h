#pragma once
// The URL launcher over GIO: the application registered for the URI's
// scheme (the default browser for web links) opens it.

#include "bridge/url_launcher.h"

namespace tolva {

class GioUrlLauncher : public UrlLauncher {
 public:
  // Completes with false when no application could be launched; never
  // throws.
  Task<bool> launch(const std::string& uri) override;
};

}  // namespace tolva

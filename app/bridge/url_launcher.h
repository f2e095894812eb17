#pragma once
// The platform's URL launcher: opens a URI in the external application
// registered for its scheme (the default browser for web links), never
// inside the client.

#include <string>

#include "core/task.h"

namespace tolva {

class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  // Completes with whether an application was launched for the URI.
  virtual Task<bool> launch(const std::string& uri) = 0;
};

}  // namespace tolva

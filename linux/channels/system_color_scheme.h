#pragma once
// The desktop's light or dark appearance, as the runner reports it on
// "tolva/system_theme"; a seam so the handler can be tested without a bus.

#include <functional>
#include <string>

namespace tolva {

class SystemColorScheme {
 public:
  virtual ~SystemColorScheme() = default;
  // "dark" or "light", answered at once from what is known now.
  virtual std::string mode() const = 0;
  // Called after each change of the appearance; replaces any earlier one.
  virtual void setChangeListener(std::function<void()> listener) = 0;
};

}  // namespace tolva

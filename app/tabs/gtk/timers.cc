#include "tabs/gtk/timers.h"

#include <glibmm/main.h>

namespace tolva {
namespace {

class GlibPendingTimer : public PendingTimer {
 public:
  GlibPendingTimer(sigc::connection connection, std::shared_ptr<bool> fired)
      : connection_(connection), fired_(std::move(fired)) {}
  // A timer dropped from inside its own callback has already been removed
  // from the loop; disconnecting it there would tear down the running slot.
  ~GlibPendingTimer() override {
    if (!*fired_) connection_.disconnect();
  }

 private:
  sigc::connection connection_;
  std::shared_ptr<bool> fired_;
};

}  // namespace

std::unique_ptr<PendingTimer> GlibTimers::start(std::chrono::milliseconds delay, std::function<void()> fire) {
  auto fired = std::make_shared<bool>(false);
  auto connection = Glib::signal_timeout().connect(
      [fired, fire = std::move(fire)] {
        *fired = true;
        fire();
        return false;
      },
      static_cast<unsigned>(delay.count()));
  return std::make_unique<GlibPendingTimer>(connection, fired);
}

GlibTimers& GlibTimers::instance() {
  static GlibTimers timers;
  return timers;
}

}  // namespace tolva

#pragma once
// One-shot timers behind a small seam, so that widgets with delays (the
// spec-URL callout) can be driven by a manual clock in tests.

#include <chrono>
#include <functional>
#include <memory>

namespace tolva {

// A pending timer; destroying it cancels it.
class PendingTimer {
 public:
  virtual ~PendingTimer() = default;
};

class Timers {
 public:
  virtual ~Timers() = default;
  virtual std::unique_ptr<PendingTimer> start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
};

// Timers on the GLib main loop.
class GlibTimers : public Timers {
 public:
  std::unique_ptr<PendingTimer> start(std::chrono::milliseconds delay, std::function<void()> fire) override;
  // The process-wide instance widgets use unless given another.
  static GlibTimers& instance();
};

}  // namespace tolva

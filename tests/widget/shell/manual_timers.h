/*
 * Implements Timers with a virtual clock. start records an entry with its due time and returns a
 * handle whose destruction marks the entry cancelled. advance fires the due entries in order of
 * due time, setting the clock to each due time before calling the entry. The list and the handle
 * share each entry, so a handle can outlive its firing. Cancelled entries are pruned lazily, on
 * each pass of advance and in pending.
 */
#pragma once
// A manual clock for widgets with delays: time only moves in advance().

#include <algorithm>
#include <memory>
#include <vector>

#include "tabs/gtk/timers.h"

namespace tolva::testing {

class ManualTimers : public Timers {
 public:
  std::unique_ptr<PendingTimer> start(std::chrono::milliseconds delay, std::function<void()> fire) override {
    // The due time is fixed at start, relative to the current virtual time; for example, a 150ms
    // timer started at 100ms is due at 250ms.
    auto entry = std::make_shared<Entry>(Entry{now_ + delay, std::move(fire), false});
    entries_.push_back(entry);
    return std::make_unique<Handle>(entry);
  }

  // Fires, in order of their due time, the timers due within `step`.
  void advance(std::chrono::milliseconds step) {
    const auto end = now_ + step;
    for (;;) {
      // Pruning and searching again on every pass picks up timers that a fired callback started or
      // cancelled.
      std::erase_if(entries_, [](const auto& entry) { return entry->cancelled; });
      auto next = std::min_element(entries_.begin(), entries_.end(),
                                   [](const auto& a, const auto& b) { return a->due < b->due; });
      // A timer due exactly at end still fires, because only due > end stops the loop. min_element
      // returns the first of equal minimums, so timers with equal due times fire in start order.
      if (next == entries_.end() || (*next)->due > end) break;
      auto entry = *next;
      entries_.erase(next);
      now_ = entry->due;
      // The entry is marked done before firing, so pending no longer counts it and a later handle
      // destruction only sets the flag again.
      entry->cancelled = true;
      entry->fire();
    }
    // The clock always ends at the start time plus step, even when the last timer fired earlier.
    now_ = end;
  }

  std::size_t pending() {
    std::erase_if(entries_, [](const auto& entry) { return entry->cancelled; });
    return entries_.size();
  }

 private:
  struct Entry {
    std::chrono::milliseconds due;
    std::function<void()> fire;
    bool cancelled;
  };
  struct Handle : PendingTimer {
    explicit Handle(std::shared_ptr<Entry> entry) : entry(std::move(entry)) {}
    // Destruction only flags the entry. The shared_ptr keeps the entry valid even after advance
    // has erased it from the list.
    ~Handle() override { entry->cancelled = true; }
    std::shared_ptr<Entry> entry;
  };

  std::chrono::milliseconds now_{0};
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace tolva::testing

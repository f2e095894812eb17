#pragma once
// Plain C++ observables: listeners are called synchronously, in the order
// they were added, after the model is consistent again.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace tolva {

class Observable {
 public:
  using ListenerId = uint64_t;

  ListenerId addListener(std::function<void()> listener) {
    listeners_.push_back({++lastId_, std::move(listener)});
    return lastId_;
  }
  void removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.id == id; });
  }

 protected:
  ~Observable() = default;
  void notifyListeners() {
    // A copy, so listeners may add or remove listeners while being called.
    // Listeners added meanwhile wait for the next notification; one removed
    // meanwhile is skipped, because its receiver may already be gone.
    auto snapshot = listeners_;
    for (auto& entry : snapshot) {
      if (isRegistered(entry.id)) entry.listener();
    }
  }

 private:
  struct Entry {
    ListenerId id;
    std::function<void()> listener;
  };
  bool isRegistered(ListenerId id) const {
    return std::ranges::any_of(listeners_, [id](const Entry& entry) { return entry.id == id; });
  }

  std::vector<Entry> listeners_;
  ListenerId lastId_ = 0;
};

// Removes a listener when it goes out of scope, tying the registration to
// the receiver's lifetime.
class ScopedListener {
 public:
  ScopedListener() = default;
  template <class Model>
  ScopedListener(Model& model, std::function<void()> listener)
      : remove_([&model, id = model.addListener(std::move(listener))] { model.removeListener(id); }) {}
  ScopedListener(ScopedListener&& other) noexcept : remove_(std::move(other.remove_)) { other.remove_ = nullptr; }
  ScopedListener& operator=(ScopedListener&& other) noexcept {
    reset();
    remove_ = std::move(other.remove_);
    other.remove_ = nullptr;
    return *this;
  }
  ~ScopedListener() { reset(); }
  void reset() {
    if (remove_) remove_();
    remove_ = nullptr;
  }

 private:
  std::function<void()> remove_;
};

}  // namespace tolva

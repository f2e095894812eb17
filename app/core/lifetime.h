#pragma once
// Lets callbacks and coroutines that outlive a wait find out whether the
// object that started them still exists. The owner keeps a `Lifetime` as a
// member; work that waits takes a `LifetimeGuard` before the wait and checks
// it after each one, before it touches the owner again.
//
//   auto alive = lifetime_.guard();
//   co_await something();
//   if (!alive) co_return;

#include <memory>

namespace tolva {

// A weak view of a `Lifetime`: true while the owner lives and has not ended
// it. A default-made guard is never alive.
class LifetimeGuard {
 public:
  LifetimeGuard() = default;
  explicit operator bool() const { return !token_.expired(); }

 private:
  friend class Lifetime;
  explicit LifetimeGuard(std::weak_ptr<const char> token) : token_(std::move(token)) {}
  std::weak_ptr<const char> token_;
};

// The owner's side. It ends when the owner is destroyed; a destructor that
// does work of its own calls end() first, so nothing resumed by that work
// mistakes a half-destroyed owner for a live one.
class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  LifetimeGuard guard() const { return LifetimeGuard(token_); }
  void end() { token_.reset(); }

 private:
  std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

}  // namespace tolva

#pragma once
// A minimal C++20 coroutine task for the single GLib main loop.
//
// Tasks start eagerly: calling a coroutine runs it until its first
// suspension, so "start without waiting" is simply dropping the Task.
// A dropped task keeps running and frees itself when it finishes; if it
// ends with an exception, the exception is reported on stderr, which is
// the process's general report of unhandled errors.
//
// There are no threads: whoever completes an awaited operation (a GLib
// callback, a channel reply, a test fake) resumes the waiting coroutine
// inline on the same thread.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace tolva {

void reportUnhandledError(std::exception_ptr error);

namespace detail {

struct PromiseBase {
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
  bool detached = false;
  bool finished = false;

  std::suspend_never initial_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class Promise>
struct FinalAwaiter {
  bool await_ready() noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
    auto& promise = self.promise();
    promise.finished = true;
    if (promise.continuation) return promise.continuation;
    if (promise.detached) {
      if (promise.error) reportUnhandledError(promise.error);
      self.destroy();
    }
    return std::noop_coroutine();
  }
  void await_resume() noexcept {}
};

}  // namespace detail

namespace detail {

// Owns a coroutine frame for Task: a dropped task that is still running is
// marked detached and frees itself when it finishes.
template <class Promise>
class TaskHandle {
 public:
  explicit TaskHandle(std::coroutine_handle<Promise> handle) : handle_(handle) {}
  TaskHandle(TaskHandle&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  TaskHandle& operator=(TaskHandle&& other) noexcept {
    if (this != &other) {
      release();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~TaskHandle() { release(); }

  bool done() const { return !handle_ || handle_.promise().finished; }
  void waitWith(std::coroutine_handle<> waiting) noexcept { handle_.promise().continuation = waiting; }
  void rethrowError() const {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
  }
  Promise& promise() const { return handle_.promise(); }

 private:
  void release() {
    if (!handle_) return;
    if (handle_.promise().finished) handle_.destroy();
    else handle_.promise().detached = true;
    handle_ = {};
  }
  std::coroutine_handle<Promise> handle_;
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task;

template <class T>
class [[nodiscard]] Task {
 public:
  struct promise_type : detail::PromiseBase {
    std::optional<T> value;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    detail::FinalAwaiter<promise_type> final_suspend() noexcept { return {}; }
    template <class U>
    void return_value(U&& result) { value.emplace(std::forward<U>(result)); }
  };

  bool done() const { return handle_.done(); }

  // For callers outside coroutines (tests, completion callbacks): the
  // result of a finished task. Rethrows its error.
  T result() const requires std::is_copy_constructible_v<T> {
    handle_.rethrowError();
    return *handle_.promise().value;
  }
  // Move-only results can be taken once.
  T result() requires(!std::is_copy_constructible_v<T>) {
    handle_.rethrowError();
    return std::move(*handle_.promise().value);
  }

  bool await_ready() const noexcept { return done(); }
  void await_suspend(std::coroutine_handle<> waiting) noexcept { handle_.waitWith(waiting); }
  T await_resume() {
    handle_.rethrowError();
    return std::move(*handle_.promise().value);
  }

 private:
  explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  detail::TaskHandle<promise_type> handle_;
};

template <>
class [[nodiscard]] Task<void> {
 public:
  struct promise_type : detail::PromiseBase {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    detail::FinalAwaiter<promise_type> final_suspend() noexcept { return {}; }
    void return_void() {}
  };

  bool done() const { return handle_.done(); }
  void result() const { handle_.rethrowError(); }

  bool await_ready() const noexcept { return done(); }
  void await_suspend(std::coroutine_handle<> waiting) noexcept { handle_.waitWith(waiting); }
  void await_resume() { handle_.rethrowError(); }

 private:
  explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  detail::TaskHandle<promise_type> handle_;
};

// Starts a task and lets it run on its own ("start without waiting").
template <class T>
void detach(Task<T>&& task) {
  Task<T> dropped = std::move(task);
}

// Bridges a completion callback into a task: hand `complete`/`fail` to the
// callback API and co_await `wait()`. Completing before anyone waits is fine.
template <class T>
class Completer {
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
    std::coroutine_handle<> waiting;
    bool settled = false;
  };

 public:
  Completer() : state_(std::make_shared<State>()) {}

  void complete(T value) const {
    if (state_->settled) return;
    state_->value.emplace(std::move(value));
    settle();
  }
  void fail(std::exception_ptr error) const {
    if (state_->settled) return;
    state_->error = error;
    settle();
  }
  bool settled() const { return state_->settled; }

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->settled; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { state->waiting = waiting; }
    T await_resume() {
      if (state->error) std::rethrow_exception(state->error);
      return std::move(*state->value);
    }
  };
  Awaiter wait() const { return Awaiter{state_}; }

 private:
  void settle() const {
    state_->settled = true;
    if (auto waiting = std::exchange(state_->waiting, {})) waiting.resume();
  }
  std::shared_ptr<State> state_;
};

// A task that has already finished with `value`.
template <class T>
Task<T> readyTask(T value) { co_return value; }
inline Task<void> readyTask() { co_return; }

}  // namespace tolva

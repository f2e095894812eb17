/*
 * Checks the coroutine Task and its Completer: an awaiting task stays suspended until complete or
 * fail resumes it, a completer finished beforehand lets the task end at once, a failure rethrows
 * from result(), and a detached task still runs to its end.
 */
#include "core/task.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tolva {
namespace {

Task<int> waitFor(Completer<int> completer) { co_return co_await completer.wait() + 1; }

TEST(Task, ResumesWhenTheCompleterCompletesLater) {
  Completer<int> completer;
  auto task = waitFor(completer);
  EXPECT_FALSE(task.done());
  completer.complete(41);
  ASSERT_TRUE(task.done());
  EXPECT_EQ(task.result(), 42);
}

TEST(Task, CompletedBeforeWaitingIsFine) {
  Completer<int> completer;
  completer.complete(1);
  EXPECT_EQ(waitFor(completer).result(), 2);
}

TEST(Task, FailuresPropagateThroughAwaits) {
  Completer<int> completer;
  auto task = waitFor(completer);
  completer.fail(std::make_exception_ptr(std::runtime_error("no")));
  EXPECT_THROW(task.result(), std::runtime_error);
}

TEST(Task, DetachedTaskRunsToTheEnd) {
  Completer<int> completer;
  int seen = 0;
  auto body = [](Completer<int> c, int& out) -> Task<void> { out = co_await c.wait(); };
  // Completing resumes the detached body before complete returns, so seen is already set on the
  // next line.
  detach(body(completer, seen));
  completer.complete(7);
  EXPECT_EQ(seen, 7);
}

}  // namespace
}  // namespace tolva

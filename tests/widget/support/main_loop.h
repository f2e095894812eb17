#pragma once
// Runs the default GLib main context until a task finishes (or a time limit).

#include <glib.h>

#include "core/task.h"

namespace tolva::testing_support {

template <class TaskType>
bool runUntilDone(TaskType& task, int timeoutMs = 5000) {
  gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
  while (!task.done() && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE), g_usleep(1000);
  return task.done();
}

inline void spinFor(int milliseconds) {
  gint64 deadline = g_get_monotonic_time() + gint64(milliseconds) * 1000;
  while (g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE), g_usleep(1000);
}

}  // namespace tolva::testing_support

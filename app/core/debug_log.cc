/*
 * Writes diagnostic lines to standard output and to the system log, and turns a caught
 * exception_ptr into text.
 */
#include "core/debug_log.h"

#include <syslog.h>

#include <cstdio>
#include <exception>

#include "core/task.h"

namespace tolva {

void debugPrint(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // Flushing after every line keeps the output in order and visible at once, even when stdout is a
  // pipe.
  std::fflush(stdout);
  // openlog runs once, on the first call, because C++ initializes a function-local static only
  // once, even across threads.
  static const bool opened = [] {
    openlog("tolva", LOG_PID, LOG_USER);
    return true;
  }();
  (void)opened;
  syslog(LOG_INFO, "%s", line.c_str());
}

std::string describeError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

void reportUnhandledError(std::exception_ptr error) {
  std::fprintf(stderr, "Unhandled error: %s\n", describeError(error).c_str());
}

}  // namespace tolva

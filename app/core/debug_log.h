#pragma once
// The one debug print of the client. Every diagnostic line ("[tray] ...",
// "[wv] ...", "[dock] ...") goes through it: to standard output, unwrapped
// and in order, and to the system log.

#include <exception>
#include <string>

namespace tolva {

void debugPrint(const std::string& line);

// The text of a caught failure, for log lines.
std::string describeError(std::exception_ptr error);

}  // namespace tolva

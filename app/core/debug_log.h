#pragma once
// The one debug print of the client. Every diagnostic line ("[tray] ...",
// "[wv] ...", "[dock] ...") goes through it: to standard output, unwrapped
// and in order, and to the system log.

#include <string>

namespace tolva {

void debugPrint(const std::string& line);

}  // namespace tolva

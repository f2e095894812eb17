#pragma once
// The program's command line, read before the GApplication exists so that
// "--help" and "--version" answer without registering on the session bus
// (and so without waking or disturbing an instance that is already running).
//
// Everything that is not an option must be a link of the "tolva" scheme.
// Those links are handed to GApplication's open path, which delivers them to
// the running instance when there is one, or makes them the launch link of a
// new one.

#include <string>
#include <vector>

namespace tolva {

struct CommandLineAction {
  enum class Kind {
    // Start (or reach) the application; `links` holds the links to open.
    run,
    // Print `output` on standard output and exit with `exitCode` (0).
    printAndExit,
    // Print `output` on standard error and exit with `exitCode` (2).
    fail,
  };

  Kind kind = Kind::run;
  // Text to print, ending with a newline; empty for `run`.
  std::string output;
  int exitCode = 0;
  // The "tolva:" links, in the order given, exactly as typed.
  std::vector<std::string> links;
};

// Reads argv[1..argc-1]; argv[0] is ignored.
//
// Rules, in this order:
// - An unknown option, or an argument that is not a "tolva:" link (scheme
//   compared without regard to case), fails with exit code 2. Every argument
//   is checked, so "tolva --bogus --help" fails rather than helps.
// - "-h" or "--help" anywhere prints the help text and exits 0.
// - "--version" prints "tolva <version>" and exits 0.
// - Otherwise the links are to be opened. After "--" every argument counts as
//   a link, even one that begins with "-".
CommandLineAction parseCommandLine(int argc, char** argv);

}  // namespace tolva

/*
 * Turns argv into a single CommandLineAction. Each argument either sets an option flag or is
 * collected as a link, and the first bad argument ends the scan with a failure. Only once every
 * argument has passed is the outcome chosen: help, then version, then the run with its links. So
 * "-h --version" prints the help.
 */
#include "command_line.h"

#include <glib.h>

#include <string_view>

namespace tolva {
namespace {

constexpr std::string_view kHelpText =
    "Usage: tolva [OPTION...] [tolva:LINK...]\n"
    "\n"
    "Tolva AI desktop client.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help and exit\n"
    "  --version      Show the version and exit\n"
    "\n"
    "A tolva: link opens its page in the running window, or starts Tolva AI\n"
    "on that page when it is not running. For example:\n"
    "  tolva tolva://specs/abc\n";

bool isTolvaLink(const char* argument) {
  // g_uri_peek_scheme lower-cases the scheme (into an interned string that
  // must not be freed), so TOLVA: is accepted as the desktop would accept it.
  const char* scheme = g_uri_peek_scheme(argument);
  // A null scheme means the argument has no valid scheme, as with a plain path or the empty
  // string.
  return scheme != nullptr && std::string_view(scheme) == "tolva";
}

CommandLineAction failure(std::string message) {
  CommandLineAction action;
  action.kind = CommandLineAction::Kind::fail;
  action.output = "tolva: " + message + "\nTry \"tolva --help\" for more information.\n";
  action.exitCode = 2;
  return action;
}

CommandLineAction printAndExit(std::string text) {
  CommandLineAction action;
  action.kind = CommandLineAction::Kind::printAndExit;
  action.output = std::move(text);
  action.exitCode = 0;
  return action;
}

}  // namespace

CommandLineAction parseCommandLine(int argc, char** argv) {
  bool wantsHelp = false;
  bool wantsVersion = false;
  bool optionsEnded = false;
  std::vector<std::string> links;

  for (int i = 1; i < argc; ++i) {
    // A null argv entry is read as the empty string, which is no option and then fails the link
    // test.
    const char* argument = argv[i] != nullptr ? argv[i] : "";
    std::string_view text(argument);
    // Until "--" is seen, anything starting with "-" is treated as an option, so a lone "-" fails
    // as unknown. After "--" the same word must pass the link test instead.
    if (!optionsEnded && !text.empty() && text.front() == '-') {
      if (text == "--") {
        optionsEnded = true;
      } else if (text == "-h" || text == "--help") {
        wantsHelp = true;
      } else if (text == "--version") {
        wantsVersion = true;
      } else {
        return failure("unknown option \"" + std::string(text) + "\"");
      }
      continue;
    }
    if (!isTolvaLink(argument)) {
      return failure("not a tolva: link: \"" + std::string(text) + "\"");
    }
    links.emplace_back(text);
  }

  if (wantsHelp) return printAndExit(std::string(kHelpText));
  if (wantsVersion) return printAndExit("tolva " TOLVA_VERSION "\n");

  CommandLineAction action;
  action.links = std::move(links);
  return action;
}

}  // namespace tolva

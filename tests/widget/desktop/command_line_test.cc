// The command line decides, before any bus registration, whether the
// program prints and exits or hands links to the application.
#include "command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace tolva {
namespace {

using Kind = CommandLineAction::Kind;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// Builds argv with the program name first and a null terminator, and passes argc without counting
// the terminator, as main() receives them. For example, parse({"--help"}) passes argc 2.
CommandLineAction parse(std::initializer_list<const char*> arguments) {
  std::vector<char*> argv{const_cast<char*>("tolva")};
  for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
  argv.push_back(nullptr);
  return parseCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST(CommandLineTest, NoArgumentsRunsWithoutLinks) {
  CommandLineAction action = parse({});
  EXPECT_EQ(action.kind, Kind::run);
  EXPECT_THAT(action.links, IsEmpty());
  EXPECT_THAT(action.output, IsEmpty());
}

// A zero argc with a null argv must be accepted without reading argv.
TEST(CommandLineTest, ZeroArgcIsAnEmptyRun) {
  EXPECT_EQ(parseCommandLine(0, nullptr).kind, Kind::run);
}

TEST(CommandLineTest, VersionPrintsProgramNameAndVersion) {
  CommandLineAction action = parse({"--version"});
  EXPECT_EQ(action.kind, Kind::printAndExit);
  EXPECT_EQ(action.exitCode, 0);
  EXPECT_EQ(action.output, std::string("tolva ") + TOLVA_VERSION + "\n");
}

TEST(CommandLineTest, HelpPrintsUsageForBothSpellings) {
  for (const char* option : {"-h", "--help"}) {
    CommandLineAction action = parse({option});
    EXPECT_EQ(action.kind, Kind::printAndExit) << option;
    EXPECT_EQ(action.exitCode, 0) << option;
    EXPECT_THAT(action.output, StartsWith("Usage: tolva")) << option;
    EXPECT_THAT(action.output, HasSubstr("--version")) << option;
  }
}

// Help wins over version in either order, and every link on the line is dropped.
TEST(CommandLineTest, HelpWinsOverVersionAndDropsLinks) {
  // A link next to --help must not reach the running instance.
  CommandLineAction action = parse({"--version", "tolva://specs/a", "--help"});
  EXPECT_EQ(action.kind, Kind::printAndExit);
  EXPECT_THAT(action.output, StartsWith("Usage:"));
  EXPECT_THAT(action.links, IsEmpty());
}

// The scheme is matched without regard to case, and links keep their order and exact text, with or
// without "//".
TEST(CommandLineTest, TolvaLinksAreKeptInOrderAndUnchanged) {
  CommandLineAction action =
      parse({"tolva://specs/abc", "TOLVA:///specs/x?q=1#f", "Tolva:settings"});
  EXPECT_EQ(action.kind, Kind::run);
  EXPECT_THAT(action.links,
              ElementsAre("tolva://specs/abc", "TOLVA:///specs/x?q=1#f", "Tolva:settings"));
}

// "--" ends options, but whatever follows must still be a tolva: link.
TEST(CommandLineTest, DoubleDashEndsOptions) {
  CommandLineAction action = parse({"--", "tolva://specs/a"});
  EXPECT_EQ(action.kind, Kind::run);
  EXPECT_THAT(action.links, ElementsAre("tolva://specs/a"));
  // After "--", "--help" is an argument, and not a link.
  EXPECT_EQ(parse({"--", "--help"}).kind, Kind::fail);
}

TEST(CommandLineTest, RejectedArgumentsFailWithExitCodeTwo) {
  struct Case {
    std::vector<const char*> arguments;
    const char* message;
  };
  // A valid link before a bad argument does not save the run, and no links are kept.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"--help=all"}, "unknown option \"--help=all\""},
      {{"-"}, "unknown option \"-\""},
      // An unknown option beside --help still fails: nothing is guessed.
      {{"--help", "--bogus"}, "unknown option \"--bogus\""},
      {{"https://example.com/specs"}, "not a tolva: link: \"https://example.com/specs\""},
      {{"specs/abc"}, "not a tolva: link: \"specs/abc\""},
      {{"tolva"}, "not a tolva: link: \"tolva\""},
      {{"tolvax://specs"}, "not a tolva: link: \"tolvax://specs\""},
      {{""}, "not a tolva: link: \"\""},
      {{"tolva://ok", "/etc/passwd"}, "not a tolva: link: \"/etc/passwd\""},
  };
  // Unlike parse(), this argv has no null terminator, so the parser must stop at argc.
  for (const Case& testCase : cases) {
    std::vector<char*> argv{const_cast<char*>("tolva")};
    for (const char* argument : testCase.arguments) argv.push_back(const_cast<char*>(argument));
    CommandLineAction action = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    SCOPED_TRACE(testCase.message);
    EXPECT_EQ(action.kind, Kind::fail);
    EXPECT_EQ(action.exitCode, 2);
    EXPECT_THAT(action.output, StartsWith(std::string("tolva: ") + testCase.message + "\n"));
    EXPECT_THAT(action.output, HasSubstr("tolva --help"));
    EXPECT_THAT(action.links, IsEmpty());
  }
}

// argc counts an element that is null, and the parser must reject it instead of reading it.
TEST(CommandLineTest, NullArgumentIsRejectedNotDereferenced) {
  char* argv[] = {const_cast<char*>("tolva"), nullptr};
  EXPECT_EQ(parseCommandLine(2, argv).kind, Kind::fail);
}

}  // namespace
}  // namespace tolva

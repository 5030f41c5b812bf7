// The program's command line as a script meets it: exit statuses and messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

using testing_support::Quote;
using testing_support::Shell;

const std::string kBinary = Quote(TALVENA_BINARY);

// Exit 2 with `message` on standard error.
void ExpectUsageError(const std::string& args, const std::string& message) {
  const auto r = Shell("(" + kBinary + " " + args + " </dev/null >/dev/null)");
  EXPECT_EQ(r.status, 2) << args;
  EXPECT_EQ(r.out, message) << args;
}

// Output that cannot be written, to a full disk or to a closed descriptor, is no success.
TEST(CommandLine, HelpAndVersionToAnOutputThatRefusesThemFail) {
  for (const char* option : {"--help", "--version"}) {
    for (const char* redirect : {">/dev/full", ">&-"}) {
      SCOPED_TRACE(std::string(option) + " " + redirect);
      // In a subshell, so that only standard output is redirected and the message is caught.
      const auto r = Shell("(" + kBinary + " " + option + " " + redirect + ")");
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.out.find("talvena: cannot write to standard output"), std::string::npos) << r.out;
    }
    EXPECT_EQ(Shell(kBinary + " " + option + " >/dev/null").status, 0);
  }
}

TEST(CommandLine, SubcommandHelpToAFullDiskFailsWithAMessage) {
  for (const char* command : {"import", "report"}) {
    const auto r = Shell("(" + kBinary + " " + command + " --help >/dev/full)");
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.out, std::string("talvena ") + command + ": the " + (command == std::string("import") ? "help" : "report") +
                         " could not be written to standard output\n");
  }
}

// Refused before the terminal is looked at: exit 2 with the reason.
TEST(CommandLine, PrinterTextsThatNameNoPrinterAreUsageErrors) {
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"--printer ''", "talvena: --printer needs cups, cups:QUEUE or a path, not an empty text. Try 'talvena --help'.\n"},
      {"--printer cups:", "talvena: --printer cups: names no queue; give cups:QUEUE, or cups for the default printer. Try 'talvena --help'.\n"},
      {"--printer cups --printer cups:Office", "talvena: --printer is given twice. Try 'talvena --help'.\n"},
  };
  for (const auto& c : cases) ExpectUsageError(c.args, c.message);
}

TEST(CommandLine, WithoutATerminalTheMessageHasItsPrefixOnce) {
  const auto r = Shell("(" + kBinary + " </dev/null >/dev/null)");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "talvena: this program needs a terminal: standard input and output must not be redirected\n");
}

TEST(CommandLine, APrinterPathThatCanNeverWorkIsRefusedAtStart) {
  testing_support::TempDir dir;
  const std::string d = dir.path().string();
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {d, "is a directory, not a printer or a file"},
      {d + "/none/out.prn", "its directory " + d + "/none does not exist"},
  };
  for (const Case& c : cases) {
    const auto r = Shell("(" + kBinary + " --printer " + Quote(c.path) + " </dev/null >/dev/null)");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "talvena: --printer " + c.path + ": " + c.message + ". Try 'talvena --help'.\n");
  }
  // A new file in a directory that exists, and a device that is not there now (a printer that is
  // off), pass the check: the program then stops only for want of a terminal.
  for (const std::string& path : {d + "/out.prn", std::string("/dev/usb/no-such-lp")}) {
    const auto r = Shell("(" + kBinary + " --printer " + Quote(path) + " </dev/null >/dev/null)");
    EXPECT_EQ(r.status, 1) << path;
    EXPECT_NE(r.out.find("needs a terminal"), std::string::npos) << r.out;
  }
}

// Every command answers --version with the program's line.
TEST(CommandLine, EveryCommandAnswersVersionAsTheProgramDoes) {
  const auto program = Shell("(" + kBinary + " --version 2>/dev/null)");
  ASSERT_EQ(program.status, 0);
  ASSERT_TRUE(program.out.starts_with("talvena Version ")) << program.out;
  for (const char* command : {"report", "import", "history", "history add", "history list", "history report",
                              "history students", "history export", "history remove", "history rename"}) {
    const auto r = Shell("(" + kBinary + " " + command + " --version 2>/dev/null)");
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_EQ(r.out, program.out) << command;
  }
}

// The program's usage has each subcommand, and for the history every word its own refusal names.
TEST(CommandLine, TheProgramsUsageNamesEverySubcommandAndWhereToReadMore) {
  const auto usage = Shell("(" + kBinary + " --help 2>&1)");
  ASSERT_EQ(usage.status, 0);
  for (const char* command : {"report", "import", "history"}) {
    SCOPED_TRACE(command);
    const std::string see = std::string("   (see talvena ") + command + " --help)\n";
    const size_t line = usage.out.find(std::string("\n       talvena ") + command + " ");
    ASSERT_NE(line, std::string::npos) << usage.out;
    EXPECT_EQ(usage.out.find(see), usage.out.find('\n', line + 1) - see.size() + 1) << usage.out;
  }
  const auto none = Shell("(" + kBinary + " history 2>&1)");
  EXPECT_EQ(none.status, 2);
  const std::string lead = "talvena history: no subcommand: ";
  ASSERT_TRUE(none.out.starts_with(lead)) << none.out;
  // "a, b or c" as "a|b|c".
  std::string words = none.out.substr(lead.size(), none.out.find(". Try") - lead.size());
  words = std::regex_replace(words, std::regex(", | or "), "|");
  EXPECT_NE(usage.out.find("talvena history " + words + " ...   (see talvena history --help)"), std::string::npos)
      << words << "\n" << usage.out;
}

// One line naming the word, and the help of the command that was given; never the whole usage.
TEST(CommandLine, AUsageErrorIsOneLineWithTheHintOfItsCommand) {
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"--bogus", "talvena: unknown option '--bogus'. Try 'talvena --help'.\n"},
      {"--print cups", "talvena: unknown option '--print'. Try 'talvena --help'.\n"},
      {"--printer", "talvena: --printer needs cups, cups:QUEUE or a path. Try 'talvena --help'.\n"},
      {"--drive", "talvena: --drive needs LETTER=DIR. Try 'talvena --help'.\n"},
      {"--drive=C", "talvena: --drive wants LETTER=DIR, not 'C'. Try 'talvena --help'.\n"},
      {"stray", "talvena: unexpected argument 'stray'. Try 'talvena --help'.\n"},
      {"-- report", "talvena: unexpected argument 'report'. Try 'talvena --help'.\n"},
      {"--drive C=. report PE4.MAL", "talvena: the subcommand report must come first. Try 'talvena --help'.\n"},
      {"report --verbose", "talvena report: unknown option '--verbose'. Try 'talvena report --help'.\n"},
      {"import --units", "talvena import: --units needs in or cm. Try 'talvena import --help'.\n"},
  };
  for (const auto& c : cases) ExpectUsageError(c.args, c.message);
}

// --help and --version end the program's command line where they stand: what came before them
// is checked, what follows is not read.
TEST(CommandLine, HelpAndVersionEndTheProgramsCommandLine) {
  const struct {
    std::string args;
    int status;
  } cases[] = {
      {"--help --bogus", 0}, {"--help report", 0},           {"--version --printer ''", 0},
      {"--bogus --help", 2}, {"--printer '' --version", 2}, {"--drive x --help", 2},
  };
  for (const auto& c : cases) {
    const auto r = Shell("(" + kBinary + " " + c.args + " </dev/null 2>/dev/null)");
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out.empty(), c.status != 0) << c.args << ": " << r.out;
  }
}

// "--printer=PATH" is "--printer PATH": the same checks, the same start.
TEST(CommandLine, APrinterPathMayFollowAnEqualsSign) {
  testing_support::TempDir dir;
  const std::string d = dir.path().string();
  for (const char* option : {"--printer ", "--printer="}) {
    SCOPED_TRACE(option);
    const auto refused = Shell("(" + kBinary + " " + option + Quote(d) + " </dev/null >/dev/null)");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "talvena: --printer " + d + ": is a directory, not a printer or a file. Try 'talvena --help'.\n");
    const auto started = Shell("(" + kBinary + " " + option + Quote(d + "/out.prn") + " </dev/null >/dev/null)");
    EXPECT_EQ(started.status, 1);
    EXPECT_NE(started.out.find("needs a terminal"), std::string::npos) << started.out;
  }
}

}  // namespace

// A home whose Talvena is a file, or no home at all, is said at once rather than making a drive
// that is never ready; --help asks for no folder.
TEST(CommandLine, AHomeClassFolderThatCannotBeHadIsRefused) {
  testing_support::TempDir dir;
  const std::string home = dir.path().string();
  { std::ofstream(dir.path() / "Talvena") << "not a folder\n"; }
  const struct {
    std::string env;
    std::string message;
  } cases[] = {
      {"HOME=" + Quote(home), "talvena: --home-class-folder: cannot make " + home + "/Talvena: File exists\n"},
      {"-u HOME", "talvena: --home-class-folder: HOME is not set\n"},
      {"HOME=", "talvena: --home-class-folder: HOME is not set\n"},
  };
  for (const auto& c : cases) {
    const auto r = Shell("(env " + c.env + " " + kBinary + " --home-class-folder </dev/null >/dev/null)");
    EXPECT_EQ(r.status, 1) << c.env;
    EXPECT_EQ(r.out, c.message) << c.env;
  }
  std::filesystem::remove(dir.path() / "Talvena");
  EXPECT_EQ(Shell("HOME=" + Quote(home) + " " + kBinary + " --home-class-folder --help >/dev/null").status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Talvena"));
}

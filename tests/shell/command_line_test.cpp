// The program's command line as a script meets it: exit statuses and messages.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

using testing_support::Quote;
using testing_support::Shell;

const std::string kBinary = Quote(TALVENA_BINARY);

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
      {"--printer ''", "talvena: --printer needs cups, cups:QUEUE or a path, not an empty text\n"},
      {"--printer cups:", "talvena: --printer cups: names no queue; give cups:QUEUE, or cups for the default printer\n"},
      {"--printer cups --printer cups:Office", "talvena: --printer is given twice\n"},
  };
  for (const auto& c : cases) {
    const auto r = Shell("(" + kBinary + " " + c.args + " </dev/null >/dev/null)");
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, c.message) << c.args;
  }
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
    EXPECT_EQ(r.out, "talvena: --printer " + c.path + ": " + c.message + "\n");
  }
  // A new file in a directory that exists, and a device that is not there now (a printer that is
  // off), pass the check: the program then stops only for want of a terminal.
  for (const std::string& path : {d + "/out.prn", std::string("/dev/usb/no-such-lp")}) {
    const auto r = Shell("(" + kBinary + " --printer " + Quote(path) + " </dev/null >/dev/null)");
    EXPECT_EQ(r.status, 1) << path;
    EXPECT_NE(r.out.find("needs a terminal"), std::string::npos) << r.out;
  }
}

}  // namespace

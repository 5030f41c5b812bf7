// --history as the command line meets it: a flag of the program on the terminal, taking no value.
#include <gtest/gtest.h>

#include <string>

#include "support/tmux.h"

namespace {

using testing_support::Quote;
using testing_support::Shell;

const std::string kBinary = Quote(TALVENA_BINARY);

TEST(HistoryOption, AFlagOfTheProgramOnTheTerminal) {
  const struct {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      // Taken like any other start option: without a terminal, the program says it needs one.
      {"--history", 1, "talvena: this program needs a terminal: standard input and output must not be redirected\n"},
      {"--keep-terminal-colours --history", 1,
       "talvena: this program needs a terminal: standard input and output must not be redirected\n"},
      {"--history=yes", 2, "talvena: --history takes no value. Try 'talvena --help'.\n"},
  };
  for (const auto& c : cases) {
    const auto r = Shell("(" + kBinary + " " + c.args + " </dev/null >/dev/null)");
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.message) << c.args;
  }
  EXPECT_EQ(Shell(kBinary + " --history --version").out, Shell(kBinary + " --version").out);
}

}  // namespace

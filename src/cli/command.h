#pragma once
// The subcommands as data, as git's and tmux's command tables: each exports its word, its usage
// forms, the help around its option lines and its run. Usage lines, group help, "no subcommand",
// --help, --version, the one check that standard output took what was written and the exit
// status of a usage error are made here from those declarations.
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/command_line.h"

namespace cli {

// How a command is called: argv as main has it and where its own words start.
struct Call {
  int argc;
  char** argv;
  int first;  // index of the first word after the command's own
  std::ostream& out;
  std::ostream& err;
  // The group's shared option as given before the subcommand ("history --db F add").
  std::optional<std::string> shared;
};

class Invocation;
struct Command;

// An option a group takes before its subcommand word and each subcommand takes after it.
struct SharedOption {
  std::string_view name;  // "--db"
  std::string_view wants;
  Help help;     // in the group's help
  Help subHelp;  // in each subcommand's
};

struct Command {
  std::string_view word;
  // One form per line, as it follows the command's words in a usage line.
  std::string_view forms;
  // The help before the option lines, and after them (may be empty).
  std::string_view about;
  std::string_view closing;
  // What to say when standard output did not take what was written (its help too).
  std::string_view unwritten;
  int (*run)(Invocation&) = nullptr;
  // A group instead: its subcommands, and the option they share.
  std::span<const Command* const> subs = {};
  const SharedOption* shared = nullptr;
};

inline constexpr int kGoOn = -1;

// One run of a command: its command line, on which the run declares its options before Parse.
class Invocation {
 public:
  Invocation(const Command& command, std::string name, Call& call);

  CommandLine& line() { return line_; }
  const std::string& name() const { return name_; }
  // The group's shared option, from before or after the subcommand word.
  const std::optional<std::string>& shared() const { return shared_; }

  // Adds the shared option, --help and --version, reads the words and prints the help or the
  // version when asked. kGoOn when the command is to run; else its exit status (0 after the
  // help or the version, 2 after a usage error).
  int Parse();
  // A usage error of this command; returns 2.
  int Refuse(std::string_view problem);
  // What to say from here on when standard output fails.
  void Unwritten(std::string_view message) { unwritten_ = message; }
  std::string_view unwritten() const { return unwritten_; }
  // What it runs and how it was called: for a run handed on elsewhere, as the history module.
  const Command& command() const { return command_; }
  const Call& call() const { return call_; }

  // The command's standard output and error.
  std::ostream& out;
  std::ostream& err;

 private:
  const Command& command_;
  std::string name_;
  Call& call_;
  CommandLine line_;
  std::optional<std::string> shared_;
  std::string_view unwritten_;
};

// Runs `command` called as `parent` ("talvena", "talvena history") and its word, or one of its
// subcommands when it is a group; `run` instead of the command's own (a test's clock, say).
int Dispatch(const Command& command, std::string_view parent, Call call,
             const std::function<int(Invocation&)>& run = {});

// The help of a command: its usage lines, its text, its option lines.
std::string HelpText(const Command& command, const std::string& name, const CommandLine& line);

// "usage: NAME FORM" and a line per further form. A group's forms are its subcommands'.
std::string UsageLines(const Command& command, const std::string& name, std::string_view lead = "usage: ");

// A group's subcommand words as one form: "add|list|report ...".
std::string SubcommandForm(const Command& group);

// The one check that standard output took what was written: `status`, or 1 after
// "NAME: UNWRITTEN". A run that fails for another reason leaves the stream's failure to it.
int Delivered(std::ostream& out, std::ostream& err, std::string_view name, std::string_view unwritten, int status);

}  // namespace cli

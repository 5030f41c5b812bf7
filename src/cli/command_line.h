#pragma once
// The options of talvena and of each subcommand, read the GNU way: "--name=VALUE" or
// "--name VALUE", "--" before a word that starts with "-", names written out whole (no
// abbreviations), a value option given once. Each option is declared once, with its line of the
// command's help; the help's option list is made from those lines.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// An option's line in the help: what stands on the left ("--class NAME") and what it does. Text
// over several lines is given with '\n'; the lines after the first are indented under it.
struct Help {
  std::string_view shown;
  std::string_view text;
};

// One word an option takes, the value it stands for, and its own help line (shown as
// "--format csv") when the option gives none for all its words.
template <class T>
struct Choice {
  std::string_view word;
  T value;
  std::string_view help = {};
};

// "csv, text or html".
std::string WordList(const std::vector<std::string_view>& words);

class CommandLine {
 public:
  // `command` as the user types it: "talvena", "talvena report".
  explicit CommandLine(std::string command);
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  const std::string& command() const { return command_; }

  // A flag such as "--force" ("-h,--help" for a short name too); given again it is still on.
  void Flag(const std::string& names, bool& on, Help help = {});
  // A flag that ends the command line where it stands: the words after it are not read, as the
  // program's --help and --version have always done.
  void Final(const std::string& names, bool& on, Help help = {});
  // An option with a value, given at most once. `wants` is what the value is ("in or cm"), for
  // the message when it is missing.
  void Value(const std::string& name, std::optional<std::string>& value, std::string wants, Help help = {});
  // The same, given as often as the user likes, each value kept in order.
  void Values(const std::string& name, std::vector<std::string>& values, std::string wants, Help help = {});
  // An option whose value is one of `choices`: another word is a usage error that lists them,
  // and so is an empty one. Without `help`, each choice with a help text gets its own line.
  template <class T, size_t N>
  void OneOf(const std::string& name, std::optional<T>& value, const Choice<T> (&choices)[N], Help help = {}) {
    std::vector<std::string_view> words;
    std::vector<Help> lines;
    for (const Choice<T>& c : choices) {
      words.push_back(c.word);
      if (!c.help.empty()) lines.push_back({c.word, c.help});
    }
    AddChoice(name, std::move(words), help, std::move(lines),
              [&value, &choices](size_t i) { value = choices[i].value; });
  }
  // A line of the help that is no option of its own ("--", or another form of one).
  void Describe(Help help);
  // The words that are not options, in order; without this a word is a usage error.
  void Words(std::vector<std::string>& words);
  // The same as views of argv, which must outlive them: a district's names are not copied. Not
  // with a final flag.
  void Words(std::vector<std::string_view>& words);
  // A subcommand word that may stand first; the words after it are left to its own command.
  void Subcommand(const std::string& word, bool& chosen);
  // This command's options may also stand before its subcommand word ("history --db F add").
  void OptionsBeforeSubcommand();
  // Where the chosen subcommand's word stands in argv after Parse; -1 when none was chosen.
  int SubcommandAt() const;

  // Reads argv[first] to argv[argc - 1] (a subcommand's parser starts after its word). Empty when
  // the command line is good, else the problem: an unknown option, a missing value, an option
  // given twice, a stray word, a word an option does not take.
  std::string Parse(int argc, char** argv, int first);

  // The option lines of the help, in the order declared, each "  --name   what it does".
  std::string OptionsHelp() const;

  // The usage error, on one line with where to read more; returns the exit status 2.
  int Refuse(std::ostream& err, std::string_view problem) const;

 private:
  void AddChoice(const std::string& name, std::vector<std::string_view> words, Help help, std::vector<Help> lines,
                 std::function<void(size_t)> take);
  struct Parser;
  std::string command_;
  std::unique_ptr<Parser> parser_;
};

// A usage error of `command` ("talvena report") on one line; returns the exit status 2.
int UsageError(std::ostream& err, std::string_view command, std::string_view problem);

// What --version prints, the same for every command.
std::string VersionLine();

}  // namespace cli

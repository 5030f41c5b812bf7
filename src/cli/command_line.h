#pragma once
// The options of talvena and of each subcommand, read the GNU way: "--name=VALUE" or
// "--name VALUE", "--" before a word that starts with "-", names written out whole (no
// abbreviations), a value option given once. Each command writes its own help text.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class CommandLine {
 public:
  // `command` as the user types it: "talvena", "talvena report".
  explicit CommandLine(std::string command);
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // A flag such as "--force" ("-h,--help" for a short name too); given again it is still on.
  void Flag(const std::string& names, bool& on);
  // A flag that ends the command line where it stands: the words after it are not read, as the
  // program's --help and --version have always done.
  void Final(const std::string& names, bool& on);
  // An option with a value, given at most once. `wants` is what the value is ("in or cm"), for
  // the message when it is missing.
  void Value(const std::string& name, std::optional<std::string>& value, std::string wants);
  // The same, given as often as the user likes, each value kept in order.
  void Values(const std::string& name, std::vector<std::string>& values, std::string wants);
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
  // given twice, a stray word.
  std::string Parse(int argc, char** argv, int first);

  // The usage error, on one line with where to read more; returns the exit status 2.
  int Refuse(std::ostream& err, std::string_view problem) const;

 private:
  struct Parser;
  std::string command_;
  std::unique_ptr<Parser> parser_;
};

// A usage error of `command` ("talvena report") on one line; returns the exit status 2.
int UsageError(std::ostream& err, std::string_view command, std::string_view problem);

// What --version prints, the same for every command.
std::string VersionLine();

}  // namespace cli

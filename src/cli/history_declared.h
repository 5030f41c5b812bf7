#pragma once
// `talvena history` as the program declares it: the group's word, help text and shared option, and
// each subcommand's word and usage forms. The program's usage and `talvena history --help` come from
// here without the history module; a subcommand runs in the module (console/devices/history_module.h),
// whose commands take their words and forms from here too, so the two cannot drift apart.
#include <iosfwd>
#include <span>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command.h"

namespace cli {

// --db, given before the subcommand word or after it.
inline constexpr SharedOption kHistoryDb{
    "--db", "a database file",
    {"--db PATH",
     "the database (also after the subcommand); else $TALVENA_HISTORY, else\n"
     "$XDG_DATA_HOME/talvena/history.db (~/.local/share/talvena/history.db);\n"
     "add makes it (for the user alone) when it is missing"},
    {"--db PATH", "the database"}};

// The database named by --db, else TALVENA_HISTORY, else $XDG_DATA_HOME/talvena/history.db
// (~/.local/share when XDG_DATA_HOME is not set). Empty when none can be named.
std::string HistoryPath(const std::optional<std::string>& db);

// A history subcommand's word and its usage forms (one a line), as in `Command`.
struct HistoryForms {
  std::string_view word;
  std::string_view forms;
};

inline constexpr HistoryForms kHistoryAddForms{"add", "FILE... [--class NAME] [--date YYYY-MM-DD] [--replace]"};
inline constexpr HistoryForms kHistoryListForms{"list", {}};
inline constexpr HistoryForms kHistoryReportForms{"report", "[--class NAME]... [--student NAME] [--format text|csv|html]"};
inline constexpr HistoryForms kHistoryStudentsForms{"students", "--out DIR [--class NAME]... [--title TEXT]"};
inline constexpr HistoryForms kHistoryExportForms{"export", "[--anonymise] [--school NAME]"};
inline constexpr HistoryForms kHistoryRemoveForms{"remove", "--class NAME [--date YYYY-MM-DD] [--sex male|female] [--student NAME] [--dry-run]"};
inline constexpr HistoryForms kHistoryBackupForms{"backup", "FILE"};
inline constexpr HistoryForms kHistoryRenameForms{"rename", "--class OLD --to NEW [--sex male|female] [--dry-run]\n"
                                                  "--class NAME --student OLD --to NEW [--sex male|female] [--dry-run]"};

// The group's own help, the same in the program and in the module.
inline constexpr std::string_view kHistoryAbout =
    "Keeps each class's measurement sessions (one class, sex and date each) in a database, to\n"
    "follow every student's body-fat composition over the year; remove and rename correct\n"
    "what was recorded by mistake. See talvena history SUBCOMMAND --help for each.\n";
inline constexpr std::string_view kHistoryClosing =
    "Exit status: 0 on success; 1 when a file or the database could not be used (nothing is\n"
    "changed then); 2 for a usage error.\n";
inline constexpr std::string_view kHistoryUnwritten = "the output could not be written";

// The group around its subcommands: the program's, whose runs go to the module, and the module's,
// which run them.
constexpr Command HistoryGroup(std::span<const Command* const> subs) {
  return {.word = "history",
          .forms = {},
          .about = kHistoryAbout,
          .closing = kHistoryClosing,
          .unwritten = kHistoryUnwritten,
          .subs = subs,
          .shared = &kHistoryDb};
}

// The group as the program has it: its help, usage errors and --version are answered here; each
// subcommand (its own --help included, whose option lines its run declares) runs in the module.
const Command& HistoryCommand();

// `talvena history ...` with argv as main has it, argv[1] being "history"; a subcommand opens the
// history module (status 1 with a message when it cannot be had).
int RunHistoryInModule(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace cli

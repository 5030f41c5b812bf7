#include "cli/history_declared.h"

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "console/devices/history_module.h"

namespace cli {

namespace {

// A subcommand's run, handed to the module with the words as they came: it parses them again
// there, with the options its run declares, and writes to standard output and error itself.
int RunInModule(Invocation& invocation) {
  std::string problem;
  const console::HistoryModule* history = console::OpenHistoryModule(problem);
  if (!history) {
    invocation.err << "talvena history: " << problem << "\n";
    return 1;
  }
  const Call& call = invocation.call();
  const std::string word(invocation.command().word);
  return history->runSubcommand(word.c_str(), call.argc, call.argv, call.first,
                                call.shared ? call.shared->c_str() : nullptr);
}

constexpr Command Declared(const HistoryForms& forms) {
  return Command{.word = forms.word,
                 .forms = forms.forms,
                 .about = {},
                 .closing = {},
                 .unwritten = kHistoryUnwritten,
                 .run = RunInModule,
                 .shared = &kHistoryDb};
}

constexpr Command kAdd = Declared(kHistoryAddForms), kList = Declared(kHistoryListForms),
                  kReport = Declared(kHistoryReportForms), kStudents = Declared(kHistoryStudentsForms),
                  kExport = Declared(kHistoryExportForms), kRemove = Declared(kHistoryRemoveForms),
                  kRename = Declared(kHistoryRenameForms), kBackup = Declared(kHistoryBackupForms);
constexpr const Command* kSubs[] = {&kAdd, &kList, &kReport, &kStudents, &kExport, &kRemove, &kRename, &kBackup};

constexpr Command kHistory = HistoryGroup(kSubs);

}  // namespace

std::string HistoryPath(const std::optional<std::string>& db) {
  if (db) return *db;
  if (const char* named = std::getenv("TALVENA_HISTORY"); named && *named) return named;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && data[0] == '/')
    return std::string(data) + "/talvena/history.db";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/talvena/history.db";
  return {};
}

const Command& HistoryCommand() { return kHistory; }

int RunHistoryInModule(int argc, char** argv, std::ostream& out, std::ostream& err) {
  return Dispatch(kHistory, "talvena", {argc, argv, 2, out, err, std::nullopt});
}

}  // namespace cli

// `talvena history backup FILE`: a copy of the whole database, safe while another run records.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/history/history_parts.h"
#include "history/database.h"
#include "report/shown_text.h"

namespace cli {

namespace {

constexpr std::string_view kCommand = "talvena history backup";

// How long the copy waits for a run that is recording: long enough for a whole add.
constexpr int kBackupWaitMilliseconds = history::Database::kBusyMilliseconds;

int RunBackup(Invocation& call) {
  CommandLine& line = call.line();
  std::vector<std::string> files;
  line.Words(files);
  if (const int status = call.Parse(); status != kGoOn) return status;
  if (files.empty()) return call.Refuse("no backup file named");
  if (files.size() > 1) return call.Refuse("one backup file only");
  const std::string& file = files.front();
  if (file.empty()) return call.Refuse("the backup file needs a name");
  const std::optional<std::string>& db = call.shared();
  const std::unique_ptr<history::Database> database = OpenHistory(db, history::Opening::mustExist, kCommand, call.err);
  if (!database) return 1;

  // Made here, exclusively and for the user alone: an entry already there (a file, a link, even a
  // dangling one, a FIFO) is refused and never opened.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int why = errno;
    call.err << kCommand << ": " << report::ShownHostText(file) << ": "
             << (why == EEXIST ? "is already there; nothing was written" : std::strerror(why)) << '\n';
    return 1;
  }
  const bool privateMode = ::fchmod(fd, 0600) == 0;  // the umask may have taken bits we want kept off only
  ::close(fd);
  if (!privateMode) {
    call.err << kCommand << ": " << report::ShownHostText(file) << ": " << std::strerror(errno) << '\n';
    ::unlink(file.c_str());
    return 1;
  }
  try {
    history::Connection copy(file, {.readOnly = false, .create = false, .busyMilliseconds = kBackupWaitMilliseconds});
    database->CopyInto(copy);
  } catch (const history::HistoryError& e) {
    // No half copy is left to be taken for a backup.
    ::unlink(file.c_str());
    call.err << kCommand << ": " << e.what() << "; no backup was made\n";
    return 1;
  }
  call.out << "backed up to " << report::ShownHostText(file) << '\n';
  return 0;
}

}  // namespace

const Command kHistoryBackup{
    .word = kHistoryBackupForms.word,
    .forms = kHistoryBackupForms.forms,
    .about = "Copies the whole database into FILE, a new file for the user alone (mode 0600), by\n"
             "SQLite's online backup: safe while the program records a save at the same time. FILE\n"
             "must not exist yet (nothing already there is replaced or followed). Restore a backup by\n"
             "naming it with --db, or by copying it in place of the database while no run uses it.\n",
    .closing = {},
    .unwritten = "the output could not be written",
    .run = RunBackup,
    .shared = &kHistoryDb,
};

}  // namespace cli

// `talvena history students`: a page per student for the family, and the teacher's index.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>
#include <string_view>
#include <string>
#include <vector>

#include "cli/clock.h"
#include "cli/command.h"
#include "cli/history/history_parts.h"
#include "console/devices/private_file.h"
#include "format/counted.h"
#include "history/asked.h"
#include "history/names.h"
#include "history/progress.h"
#include "report/progress_html.h"
#include "report/shown_text.h"

namespace cli {

namespace {

constexpr std::string_view kCommand = "talvena history students";

namespace fs = std::filesystem;
using console::drive_fs::PrivateDirectory;
using console::drive_fs::PrivatePut;

// The regular files in the directory, by name.
std::set<std::string> RegularFilesIn(int dirFd) {
  std::set<std::string> names;
  const int fd = ::dup(dirFd);
  DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!d) {
    if (fd >= 0) ::close(fd);
    return names;
  }
  ::rewinddir(d);
  while (const dirent* e = ::readdir(d)) {
    struct stat st {};
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) names.insert(e->d_name);
  }
  ::closedir(d);
  return names;
}

// A page under a name of an older version: the stem, or the stem and "-N" that told two
// students of one name apart.
bool OlderPage(const std::string& file, const std::set<std::string>& stems) {
  constexpr std::string_view kEnd = ".html";
  if (file.size() <= kEnd.size() || !file.ends_with(kEnd)) return false;
  const std::string stem = file.substr(0, file.size() - kEnd.size());
  if (stems.count(stem)) return true;
  const size_t dash = stem.rfind('-');
  if (dash == std::string::npos || dash + 1 == stem.size()) return false;
  if (!std::all_of(stem.begin() + static_cast<std::ptrdiff_t>(dash) + 1, stem.end(),
                   [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  return stems.count(stem.substr(0, dash)) > 0;
}

int RunStudents(Invocation& call) {
  CommandLine& line = call.line();
  std::optional<std::string> out;
  std::vector<std::string> classes;
  std::optional<std::string> title;
  line.Value("--title", title, "a text", {"--title TEXT", "a line above each page's name (school, teacher)"});
  line.Value("--out", out, "a directory", {"--out DIR", "where the pages go"});
  line.Values("--class", classes, "a class name", {"--class NAME", "only this class (given again for more)"});
  if (const int status = call.Parse(); status != kGoOn) return status;
  const std::optional<std::string> db = call.shared();
  if (!out || out->empty()) return call.Refuse("--out DIR is needed");
  for (std::string& name : classes) name = ClassName(name);
  const std::unique_ptr<history::Database> database = OpenHistory(db, history::Opening::mustExist, kCommand, call.err);
  if (!database) return 1;
  try {
    if (const std::string missing = history::NotHeld(*database, {classes, std::nullopt}, ""); !missing.empty()) {
      call.err << kCommand << ": " << report::ShownHostText(HistoryPath(db)) << ": " << missing << '\n';
      return 1;
    }
  } catch (const history::HistoryError& e) {
    return HistoryFailed(call.err, kCommand, db, e);
  }
  const fs::path dirPath(*out);
  const auto shown = [&](const std::string& file) { return report::ShownHostText((dirPath / file).string()); };
  const PrivateDirectory dir = console::drive_fs::OpenPrivateDirectory(dirPath);
  switch (dir.status) {
    case PrivateDirectory::Status::Ok:
      break;
    case PrivateDirectory::Status::NotADirectory:
      call.err << kCommand << ": " << report::ShownHostText(*out) << ": cannot be made a directory\n";
      return 1;
    case PrivateDirectory::Status::HostError:
      call.err << kCommand << ": " << report::ShownHostText(*out)
               << ": cannot be made a directory: " << std::strerror(dir.hostErrno) << '\n';
      return 1;
    case PrivateDirectory::Status::NotOwned:
      call.err << kCommand << ": " << report::ShownHostText(*out)
               << ": belongs to another account; family pages go only to a folder of your own\n";
      return 1;
    case PrivateDirectory::Status::OpenToOthers:
      call.err << kCommand << ": " << report::ShownHostText(*out)
               << ": other accounts can write in this folder; family pages go only to a folder that only you can change\n";
      return 1;
  }
  const auto notOurs = [&](const std::string& file) {
    call.err << kCommand << ": " << shown(file)
             << ": not a file of talvena's own (a link, a pipe or a folder); left as it is, not written\n";
  };
  const std::string today = TodayIsoText();
  std::vector<report::StudentPage> known;  // every student's page name, in the report's order
  std::set<std::string> names, olderStems;
  size_t written = 0;
  bool refused = false;
  std::string failed;
  int failedErrno = 0;
  std::vector<history::SessionDamaged> damaged;  // of the classes asked for
  try {
    // A damaged session of a class asked for is named, and the students it may hold get no page
    // (it would be wrong or short); the others get theirs. All are known before the first page.
    damaged = history::DamagedSessions(*database, {classes, std::nullopt});
    for (const history::SessionDamaged& e : damaged)
      call.err << kCommand << ": " << report::ShownHostText(HistoryPath(db)) << ": " << e.what() << '\n';
    const auto withheld = [&damaged](const std::string& className, model::Sex sex, const std::string& name) {
      if (damaged.empty()) return false;
      const std::string key = history::MatchKey(name);
      return std::any_of(damaged.begin(), damaged.end(),
                         [&](const history::SessionDamaged& e) { return e.MayHold(className, sex, key); });
    };
    const auto asked = history::ChosenBy({classes, std::nullopt});
    // The other classes are read only for the index's names: a damaged session there is passed
    // over, so that it never stops the pages asked for. One damaged since it was looked for
    // above stops them all, as nothing can be told of it.
    const model::ProgressRows every =
        history::ProgressRowsOf(*database, {}, [&classes, &damaged](const history::SessionDamaged& e) {
          const bool mine = classes.empty() || std::find(classes.begin(), classes.end(), e.className()) != classes.end();
          const bool named = std::any_of(damaged.begin(), damaged.end(),
                                         [&](const history::SessionDamaged& d) { return std::string_view(d.what()) == e.what(); });
          if (mine && !named) throw e;
        });
    const auto chosen = [&](const model::ProgressRow& r) { return asked(r) && !withheld(r.className, r.sex, r.name); };
    report::ForEachStudentPage(every, chosen, [&](const report::StudentPage& page) {
      olderStems.insert(page.olderStem);
      // Two classes whose names differ only in what a file name cannot hold.
      const bool clash = !names.insert(page.file).second;
      // A page of an earlier call is not listed for a student left out now.
      if (!page.chosen && withheld(page.className, page.sex, page.name)) return;
      if (page.chosen && failed.empty()) {
        if (clash) {
          call.err << kCommand << ": " << shown(page.file) << ": another student's page has this name; not written\n";
          refused = true;
        } else if (const PrivatePut put = console::drive_fs::PutPrivateFile(dir.dir.fd, page.file, page.html);
                   put.status == PrivatePut::Status::Written) {
          ++written;
        } else if (put.status == PrivatePut::Status::NotRegular) {
          notOurs(page.file);
          refused = true;
        } else {
          failed = page.file;
          failedErrno = put.hostErrno;
        }
      }
      if (clash) return;
      report::StudentPage listed = page;
      listed.html.clear();
      known.push_back(std::move(listed));
    }, title.value_or(""));
  } catch (const history::HistoryError& e) {
    return HistoryFailed(call.err, kCommand, db, e);
  }
  const std::set<std::string> present = RegularFilesIn(dir.dir.fd);
  std::vector<report::StudentPage> listed;
  for (report::StudentPage& page : known) {
    if (present.count(page.file)) listed.push_back(std::move(page));
  }
  bool indexWritten = false;
  if (failed.empty()) {
    const PrivatePut put =
        console::drive_fs::PutPrivateFile(dir.dir.fd, "index.html", report::StudentIndexHtml(listed, today));
    if (put.status == PrivatePut::Status::Written) {
      indexWritten = true;
    } else if (put.status == PrivatePut::Status::NotRegular) {
      notOurs("index.html");
      refused = true;
    } else {
      failed = "index.html";
      failedErrno = put.hostErrno;
    }
  }
  if (!failed.empty()) {
    call.err << kCommand << ": " << shown(failed) << ": cannot be written: " << std::strerror(failedErrno) << '\n';
    return 1;
  }
  for (const std::string& file : present) {
    if (!names.count(file) && OlderPage(file, olderStems)) {
      call.err << kCommand << ": " << shown(file)
               << ": a page named as an older version of talvena named them, not listed; it can be deleted\n";
    }
  }
  call.out << format::Counted(written, "page") << (indexWritten ? " and index.html" : "") << " written to "
           << report::ShownHostText(*out) << '\n';
  return refused || !damaged.empty() ? 1 : 0;
}

}  // namespace

const Command kHistoryStudents{
    .word = kHistoryStudentsForms.word,
    .forms = kHistoryStudentsForms.forms,
    .about = "Writes one page per student into DIR for the family: the student's name, class, every\n"
             "session's date, measurements and composition, the change, and a line chart; nothing\n"
             "about any other student. Each page prints on one sheet. The file is named\n"
             "CLASS-SEX-NNNN-NAME.html from the student's own class, sex, number in the history\n"
             "and name, so that one file name always holds one student; index.html lists for the\n"
             "teacher every page in DIR that the history knows. Pages named as older versions named\n"
             "them (CLASS-SEX-NAME.html) are left as they are and named on standard error.\n"
             "\n"
             "The pages hold minors' health data: DIR is made if missing (with its parents, readable by\n"
             "you only); a DIR that is there must be yours and writable by nobody else. New pages are\n"
             "readable by you only; a page replaced keeps its file's mode. Each is written whole to a\n"
             "new file and renamed into place; a link, pipe or folder that holds a page's name is left\n"
             "as it is and that page is not written. Nothing else in DIR is touched.\n",
    .closing = "Exit status: 0 when every page asked for and index.html were written; 1 otherwise.\n",
    .unwritten = "the output could not be written",
    .run = RunStudents,
    .shared = &kHistoryDb,
};

}  // namespace cli

// `talvena history add`: roster files recorded as sessions, all of one call or none.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/clock.h"
#include "cli/command.h"
#include "cli/history/history_parts.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "cli/spool.h"
#include "format/counted.h"
#include "history/names.h"
#include "history/roster_blob.h"
#include "history/store.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace cli {

namespace {

constexpr std::string_view kCommand = "talvena history add";

struct Options {
  bool replace = false;
  std::optional<std::string> className;
  std::optional<std::string> date;
  std::optional<std::string> db;
  std::vector<std::string> files;
};

// The file's date of last change in local time; empty when it cannot be had.
std::string ChangeDate(const std::string& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return {};
  std::tm local{};
  if (!::localtime_r(&info.st_mtime, &local)) return {};
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

int Parse(Invocation& call, Options& o) {
  CommandLine& line = call.line();
  line.Value("--class", o.className, "a class name",
             {"--class NAME", "the class (else the file name without its extension), in upper case"});
  line.Value("--date", o.date, "a date, YYYY-MM-DD",
             {"--date YYYY-MM-DD", "the date of the session (else the file's date of last change, local time)"});
  line.Flag("--replace", o.replace,
            {"--replace",
             "a held session with other students or measurements is replaced\n"
             "(without it, such a file is refused, naming what differs)"});
  line.Words(o.files);
  if (const int status = call.Parse(); status != kGoOn) return status;
  o.db = call.shared();
  if (o.files.empty()) return call.Refuse("no roster file named");
  if (o.className && o.className->empty()) return call.Refuse("--class needs a class name");
  if (o.date) {
    if (const std::string problem = SessionDateProblem(*o.date, TodayIsoText()); !problem.empty()) return call.Refuse(problem);
  }
  return kGoOn;
}

std::string SessionText(const history::Session& s) {
  return report::ShownHostText(s.className) + " " + history::SexWord(s.sex) + " " + s.date;
}

std::string Named(const std::string& file) { return std::string(kCommand) + ": " + report::ShownHostText(file) + ": "; }

// One file read and checked as the session it is to be, and made its blob; the status. Its
// messages go to `err` as they come.
int ReadOne(const Options& o, const std::string& today, const std::string& file, history::Session& session,
            std::string& blob, report::RosterRead& read, Progress& progress, std::ostream& err) {
  read.records.clear();
  read.warnings.clear();
  std::ostringstream messages;
  int status = ReadRosterForReport(file, read, messages, kCommand);
  progress.FileDone(static_cast<long>(read.records.size()));
  if (const std::string text = messages.str(); !text.empty()) {
    progress.Clear();
    err << text;
  }
  if (status != 0) return status;
  for (const auto& [a, b] : history::SameStudentRecords(read)) {
    progress.Clear();
    err << Named(file) << "records " << a << " and " << b << " are both \""
        << report::ScreenText(history::MatchKey(read.records[b - 1].entry.name))
        << "\": the history could not tell them apart\n";
    status = 1;
  }
  const std::string stem = std::filesystem::path(file).stem().string();
  session = {ClassName(o.className ? *o.className : stem), read.sex, o.date ? *o.date : ChangeDate(file)};
  if (session.date.empty()) {
    progress.Clear();
    err << Named(file) << "its date of last change cannot be read; give --date\n";
    status = 1;
  } else if (!o.date && session.date > today) {
    progress.Clear();
    err << Named(file) << "its date of last change, " << session.date << ", is after today; give --date\n";
    status = 1;
  }
  if (status != 0) return status;
  try {
    blob = history::EncodeRoster(read.records);
  } catch (const history::HistoryError& e) {
    progress.Clear();
    err << Named(file) << "the history " << e.what() << '\n';
    return 1;
  }
  return 0;
}

// The files' blobs between reading and recording: in an unlinked temporary file, which the page
// cache holds rather than the process, so that a large call takes no more memory than one file
// and a window of the temporary file each way; in memory when no such file can be made or
// written. The file is written and read a window at a time, so that a call of many small files
// makes few system calls. Every Put comes before the first Get.
class HeldBlobs {
 public:
  HeldBlobs() : fd_(OpenUnlinkedFile(SpoolDirectory())) {}
  ~HeldBlobs() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldBlobs(const HeldBlobs&) = delete;
  HeldBlobs& operator=(const HeldBlobs&) = delete;

  // Its number, for Get.
  size_t Put(std::string&& blob) {
    Held& held = held_.emplace_back();
    held.size = blob.size();
    if (fd_ >= 0 && !failed_) {
      held.inFile = true;
      held.at = end_ + pending_.size();
      pending_ += blob;
      if (pending_.size() >= kWindow) Drain();
    } else {
      held.bytes = std::move(blob);
    }
    return held_.size() - 1;
  }
  // False when the temporary file cannot give it back.
  bool Get(size_t number, std::string& blob) {
    Drain();
    const Held& held = held_[number];
    if (!held.inFile) {
      blob = held.bytes;
      return true;
    }
    if (held.at < windowAt_ || held.at + held.size > windowAt_ + window_.size()) {
      window_.resize(std::max(kWindow, held.size));
      size_t got = 0;
      while (got < window_.size()) {
        const ssize_t n = ::pread(fd_, window_.data() + got, window_.size() - got, static_cast<off_t>(held.at + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      window_.resize(got);
      windowAt_ = held.at;
      if (got < held.size) return false;
    }
    blob.assign(window_, held.at - windowAt_, held.size);
    return true;
  }

 private:
  static constexpr size_t kWindow = 256 * 1024;
  struct Held {
    bool inFile = false;
    size_t at = 0;  // in the file
    size_t size = 0;
    std::string bytes;  // when it is not in the file
  };
  // The blobs put since the last window was written go to the file; when it cannot take them
  // they stay in memory, and so do the ones to come.
  void Drain() {
    if (pending_.empty()) return;
    if (WriteAt(pending_, end_)) {
      end_ += pending_.size();
      pending_.clear();
      return;
    }
    failed_ = true;
    for (Held& held : held_) {
      if (!held.inFile || held.at < end_) continue;
      held.bytes = pending_.substr(held.at - end_, held.size);
      held.inFile = false;
    }
    pending_ = std::string();
  }
  bool WriteAt(const std::string& bytes, size_t at) const {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  int fd_;
  bool failed_ = false;
  size_t end_ = 0;        // what the file holds
  std::string pending_;   // put, not yet in the file
  std::string window_;    // read back from the file, from windowAt_
  size_t windowAt_ = 0;
  std::vector<Held> held_;
};

// A file read and checked, until it is recorded.
struct Roster {
  std::string file;
  history::Session session;
  size_t blob = 0;  // in HeldBlobs
  size_t students = 0;
  std::string warnings;
};

// Reads every file before the database is touched; the status of the worst.
int ReadAll(const Options& o, std::vector<Roster>& rosters, HeldBlobs& blobs, Progress& progress, std::ostream& err) {
  int worst = 0;
  report::RosterRead read;
  std::string blob;
  const std::string today = TodayIsoText();
  for (const std::string& file : o.files) {
    Roster roster{file, {}, 0, 0, {}};
    const int status = ReadOne(o, today, file, roster.session, blob, read, progress, err);
    worst = std::max(worst, status);
    // Once one file failed nothing is added: the rest are only read for their messages.
    if (worst != 0) continue;
    roster.blob = blobs.Put(std::move(blob));
    roster.students = read.records.size();
    roster.warnings = std::move(read.warnings);
    rosters.push_back(std::move(roster));
  }
  return worst;
}

// Adds within one transaction; the lines to print once it is committed, or the status 1.
int AddAll(history::Database& db, const std::vector<Roster>& rosters, HeldBlobs& blobs, bool replace,
           bool datesFromFiles, std::vector<std::string>& done, Progress& progress, std::ostream& err) {
  history::Transaction transaction(db);
  history::Store store(db);
  int status = 0;
  std::string blob;
  for (const Roster& roster : rosters) {
    if (!blobs.Get(roster.blob, blob)) {
      progress.Clear();
      err << kCommand << ": a temporary file in " << report::ShownHostText(SpoolDirectory()) << " cannot be read back\n";
      return 1;
    }
    const history::AddResult result = store.Add(roster.session, blob, replace, datesFromFiles);
    progress.FileDone(static_cast<long>(roster.students));
    const std::string what = report::ShownHostText(roster.file) + ": " + SessionText(roster.session) + ": ";
    if (!result.differences.empty()) {
      progress.Clear();
      err << Named(roster.file) << "the session " << SessionText(roster.session)
          << " is held with other measurements (--replace replaces it):\n";
      for (const std::string& line : result.differences) err << "  " << line << '\n';
      status = 1;
    } else if (result.outcome == history::Added::sameAsLatest) {
      done.push_back(report::ShownHostText(roster.file) + ": the same measurements as the session of " +
                     result.latestDate + ", left as it is");
    } else if (result.outcome == history::Added::completed) {
      done.push_back(what + std::to_string(result.added) + " added, " + std::to_string(result.alreadyHeld) +
                     " already held");
    } else if (result.outcome == history::Added::unchanged) {
      done.push_back(what + "already held, unchanged");
    } else {
      done.push_back(what + format::Counted(roster.students, "student") + " " +
                     (result.outcome == history::Added::added ? "added" : "replaced"));
    }
  }
  if (status == 0) transaction.Commit();
  return status;
}

int RunAdd(Invocation& call) {
  Options o;
  if (const int status = Parse(call, o); status != kGoOn) return status;
  std::vector<Roster> rosters;
  HeldBlobs blobs;
  // A long call shows how far it has come: first reading every file, then recording them.
  Progress progress(std::string(kCommand) + " (reading)", static_cast<long>(o.files.size()));
  if (const int status = ReadAll(o, rosters, blobs, progress, call.err); status != 0) return status;
  progress.Clear();
  const std::unique_ptr<history::Database> db = OpenHistory(o.db, history::Opening::mayCreate, kCommand, call.err);
  if (!db) return 1;
  progress.NextStep(std::string(kCommand) + " (recording)");
  std::vector<std::string> done;
  try {
    if (AddAll(*db, rosters, blobs, o.replace, !o.date, done, progress, call.err) != 0) {
      progress.Clear();
      call.err << kCommand << ": nothing was added\n";
      return 1;
    }
  } catch (const history::HistoryError& e) {
    progress.Clear();
    return HistoryFailed(call.err, kCommand, o.db, e);
  }
  progress.Clear();
  for (const Roster& roster : rosters) call.err << roster.warnings;
  for (const std::string& line : done) call.out << line << '\n';
  return 0;
}

}  // namespace

const Command kHistoryAdd{
    .word = kHistoryAddForms.word,
    .forms = kHistoryAddForms.forms,
    .about = "Records each roster file (FILE.MAL or FILE.FML) as one measurement session: its class, sex\n"
             "and date, and every student's measurements and composition as talvena report computes them.\n"
             "Students are matched within a class and sex by name, without regard to case or blanks at\n"
             "the end; a roster that holds two students of one name is refused.\n",
    .closing = "A session held with the same students and measurements is left as it is, and so is a file\n"
               "dated by its last change whose students each have the measurements last recorded for them\n"
               "(the same roster saved again). A session held whose students are all in the file with the\n"
               "same measurements (one recorded from the screens) gets the file's other students. A date\n"
               "after today is refused. All files of one call are added together or not at all: one that\n"
               "cannot be read or is refused adds nothing.\n"
               "Each student gets a number within the class and sex when first added, kept for good.\n"
               "\n"
               "Exit status: 0 when every file was added or already held; 1 when a file or the database\n"
               "could not be used or a file was refused (nothing is added then); 2 for a usage error.\n",
    .unwritten = "the output could not be written",
    .run = RunAdd,
    .shared = &kHistoryDb,
};

}  // namespace cli

#include "history/recording.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "bodyfat/composition.h"
#include "format/error.h"
#include "history/database.h"
#include "history/edit.h"
#include "history/names.h"
#include "history/roster_blob.h"
#include "history/session_read.h"
#include "history/store.h"
#include "report/listing_text.h"

namespace history {

namespace {

model::RosterRecord Record(model::Sex sex, const model::StudentEntry& entry) {
  model::RosterRecord record{entry, std::nullopt};
  try {
    record.composition = bodyfat::ComputeStoredComposition(sex, record.entry);
  } catch (const format::Error& e) {
    if (e.code() != format::ErrorCode::kOverflow) throw;
  }
  return record;
}

size_t Students(const SaveRecord& s) { return s.marked.size() + s.loaded.size(); }

std::string Counted(size_t n) { return std::to_string(n) + (n == 1 ? " student" : " students"); }

std::string LogLine(const SaveRecord& s, size_t n, std::string_view what) {
  return "history: " + report::ScreenText(s.className) + " " + SexWord(s.sex) + ": " + Counted(n) + " " +
         std::string(what);
}

// The keys that name more than one of `entries`.
template <typename Entries, typename Name>
std::unordered_set<std::string> KeysTwice(const Entries& entries, Name name) {
  std::unordered_map<std::string, int> seen;
  for (const auto& e : entries) ++seen[MatchKey(name(e))];
  std::unordered_set<std::string> twice;
  for (const auto& [key, n] : seen)
    if (n > 1) twice.insert(key);
  return twice;
}

bool ClassHeld(Database& db, const std::string& className, model::Sex sex) {
  Statement s(db, "SELECT 1 FROM sessions WHERE class = ?1 AND sex = ?2 LIMIT 1");
  s.Bind(1, className).Bind(2, int64_t{SexNumber(sex)});
  return s.Step();
}

bool DayHeld(Database& db, const Session& day) {
  Statement s(db, "SELECT 1 FROM sessions WHERE class = ?1 AND sex = ?2 AND date = ?3");
  s.Bind(1, day.className).Bind(2, int64_t{SexNumber(day.sex)}).Bind(3, day.date);
  return s.Step();
}

// The day's students as held (none when the day has no session); SessionDamaged when it cannot
// be read.
std::vector<model::RosterRecord> HeldDay(Database& db, const Session& day) {
  Statement s(db, "SELECT roster FROM sessions WHERE class = ?1 AND sex = ?2 AND date = ?3");
  const int64_t sex = SexNumber(day.sex);
  s.Bind(1, day.className).Bind(2, sex).Bind(3, day.date);
  std::vector<model::RosterRecord> records;
  std::vector<std::string> keys;
  if (s.Step()) ReadSession({day.className, sex, day.date, s.View(0)}, records, keys);
  return records;
}

// Whether a session of the class other than `day`'s holds the key (a damaged one may: taken as
// holding it).
bool HeldOnAnotherDay(Database& db, const Session& day, const std::string& key) {
  const int64_t sex = SexNumber(day.sex);
  Statement s(db, "SELECT date, roster FROM sessions WHERE class = ?1 AND sex = ?2 AND date <> ?3");
  s.Bind(1, day.className).Bind(2, sex).Bind(3, day.date);
  std::vector<model::RosterRecord> records;
  std::vector<std::string> keys;
  while (s.Step()) {
    try {
      ReadSession({day.className, sex, s.View(0), s.View(1)}, records, keys);
    } catch (const SessionDamaged&) {
      return true;
    }
    for (const std::string& k : keys)
      if (k == key) return true;
  }
  return false;
}

// A name corrected the day it was first recorded keeps the student's number: the family page
// named by it stays that student's. A student held on another day under the old name is left as
// it is (`history rename --student` joins them).
void KeepNumbers(Database& db, const Session& day, const std::vector<MarkedStudent>& marked) {
  Statement move(db,
                 "UPDATE student_numbers SET key = ?4 WHERE class = ?1 AND sex = ?2 AND key = ?3 AND NOT EXISTS "
                 "(SELECT 1 FROM student_numbers WHERE class = ?1 AND sex = ?2 AND key = ?4)");
  for (const MarkedStudent& m : marked) {
    if (m.formerName.empty()) continue;
    const std::string was = MatchKey(m.formerName);
    const std::string now = MatchKey(m.entry.name);
    if (was == now || HeldOnAnotherDay(db, day, was)) continue;
    move.Bind(1, day.className).Bind(2, int64_t{SexNumber(day.sex)}).BindBytes(3, was).BindBytes(4, now).Run();
  }
}

void WriteDay(Database& db, Store& store, const Session& day, const std::vector<model::RosterRecord>& records) {
  if (!records.empty()) {
    store.Add(day, EncodeRoster(records), true);
    return;
  }
  Statement drop(db, "DELETE FROM sessions WHERE class = ?1 AND sex = ?2 AND date = ?3");
  drop.Bind(1, day.className).Bind(2, int64_t{SexNumber(day.sex)}).Bind(3, day.date).Run();
  DropUnheldNumbers(db, day.className, day.sex);
}

// One kept or fresh record applied inside the caller's transaction: the students recorded. Those
// that cannot be (two of one key) go to `kept`, a line for each in `log` after `waits`.
size_t Apply(Database& db, Store& store, const PendingRecord& pending, std::vector<PendingRecord>& kept,
             std::vector<std::string>& log, const std::string& waits) {
  const SaveRecord& s = pending.save;
  const Session day{s.className, s.sex, s.date};
  const auto twice = KeysTwice(s.marked, [](const MarkedStudent& m) -> const std::string& { return m.entry.name; });
  std::vector<MarkedStudent> marked;
  SaveRecord twins{s.className, s.sex, s.date, {}, {}, {}};
  for (const MarkedStudent& m : s.marked) (twice.count(MatchKey(m.entry.name)) ? twins.marked : marked).push_back(m);
  if (!twins.marked.empty()) {
    log.push_back(LogLine(s, twins.marked.size(), waits + "two students of one name"));
    kept.push_back({PendingKind::added, std::move(twins)});
  }
  size_t recorded = 0;
  // A save that marked nobody records nothing, unless it empties the day's record.
  if (marked.empty() && (pending.kind == PendingKind::added || !DayHeld(db, day))) return 0;
  std::vector<model::RosterRecord> records;
  std::unordered_set<std::string> markedKeys;
  for (const MarkedStudent& m : marked) {
    markedKeys.insert(MatchKey(m.entry.name));
    if (!m.formerName.empty()) markedKeys.insert(MatchKey(m.formerName));
  }
  // Turning recording on in the middle of a year keeps what the file held when it was loaded.
  if (!s.loaded.empty() && IsCalendarDate(s.loadedDate) && s.loadedDate <= s.date && !ClassHeld(db, s.className, s.sex)) {
    const auto loadedTwice =
        KeysTwice(s.loaded, [](const model::StudentEntry& e) -> const std::string& { return e.name; });
    std::vector<model::RosterRecord> loaded;
    for (const model::StudentEntry& e : s.loaded) {
      const std::string key = MatchKey(e.name);
      if (loadedTwice.count(key)) continue;  // the file was never one the history could take whole
      if (s.loadedDate == s.date && markedKeys.count(key)) continue;
      loaded.push_back(Record(s.sex, e));
    }
    recorded += loaded.size();
    if (s.loadedDate == s.date) {
      records = std::move(loaded);
    } else if (!loaded.empty()) {
      store.Add({s.className, s.sex, s.loadedDate}, EncodeRoster(loaded), false);
    }
  }
  if (pending.kind == PendingKind::added) {
    records = HeldDay(db, day);
    std::unordered_map<std::string, size_t> at;
    for (size_t i = 0; i < records.size(); ++i) at.emplace(MatchKey(records[i].entry.name), i);
    for (const MarkedStudent& m : marked) {
      auto found = at.find(MatchKey(m.entry.name));
      if (found == at.end() && !m.formerName.empty()) found = at.find(MatchKey(m.formerName));
      if (found != at.end()) {
        records[found->second] = Record(s.sex, m.entry);
      } else {
        at.emplace(MatchKey(m.entry.name), records.size());
        records.push_back(Record(s.sex, m.entry));
      }
    }
  } else {
    for (const MarkedStudent& m : marked) records.push_back(Record(s.sex, m.entry));
  }
  recorded += marked.size();
  KeepNumbers(db, day, marked);
  WriteDay(db, store, day, records);
  return recorded;
}

// A record the history could never take: its class, day or a name is not one a session holds.
std::string Unusable(const SaveRecord& s) {
  if (s.className.empty() || NameProblem(s.className) != "") return "a class name the history cannot hold";
  if (!IsCalendarDate(s.date)) return "a day that is no date";
  for (const MarkedStudent& m : s.marked)
    if (NameProblem(m.entry.name) != "" || (!m.formerName.empty() && NameProblem(m.formerName) != ""))
      return "a name the history cannot hold";
  for (const model::StudentEntry& e : s.loaded)
    if (NameProblem(e.name) != "") return "a name the history cannot hold";
  return "";
}

// The lock not had in time: the save's students go to a file of their own, for the next drain.
RecordingResult KeptApart(const Recorder& recorder, PendingKind kind, const SaveRecord& save, const PendingLock& lock) {
  RecordingResult result;
  std::error_code error;
  // A save of nobody has nothing to change where there is no history yet.
  if (Students(save) == 0 && !std::filesystem::exists(std::filesystem::symlink_status(recorder.dbPath, error)))
    return result;
  const std::string why = lock.busy() ? "the pending file is in use" : "the pending file's lock: " + lock.problem();
  if (const std::string problem = KeepApart(recorder.pendingDir, {{kind, save}}); !problem.empty()) {
    result.logLines.push_back(LogLine(save, Students(save), "not kept: " + why + "; " + problem));
    result.save.notKept = Students(save);
    result.save.why = why + "; not kept: " + problem;
    return result;
  }
  result.pending = result.save.pending = Students(save);
  result.save.why = why;
  result.logLines.push_back(LogLine(save, Students(save), "pending, kept apart: " + why));
  return result;
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<int64_t>(left.count(), 1));
}

// The pending files are read and written back under their lock, and the whole call (the lock,
// then the database) waits at most kRecordingBusyMilliseconds.
RecordingResult Run(const Recorder& recorder, std::optional<SaveRecord> save) {
  if (!save && !AnyPending(recorder.pendingDir)) return {};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRecordingBusyMilliseconds);
  // A recorder that keeps nothing pending leaves the screens' pending files, and their lock, alone.
  std::optional<PendingLock> lock;
  if (recorder.keepsPending) {
    lock.emplace(recorder.pendingDir, deadline);
    if (!lock->held()) {
      if (save) return KeptApart(recorder, PendingKind::wholeDay, *save, *lock);
      RecordingResult result;  // a drain: the run that holds the lock records them
      if (!lock->busy()) result.logLines.push_back("history: the pending file's lock: " + lock->problem());
      return result;
    }
  }
  RecordingResult result;
  const PendingRead held = recorder.keepsPending ? ReadPendingFile(recorder.pendingDir) : PendingRead{};
  if (!held.problem.empty()) result.logLines.push_back("history: the pending file: " + held.problem);
  std::vector<PendingRecord> all = held.records;
  const size_t keptBefore = all.size();
  if (save) all.push_back({PendingKind::wholeDay, std::move(*save)});
  if (all.empty()) return result;
  const std::string waits = recorder.keepsPending ? "pending: " : "not recorded: ";
  std::vector<PendingRecord> left;
  size_t done = 0;
  // What of the record at `done` is left, and why; the save's own (the last record) counted apart.
  const auto leave = [&](PendingRecord record, const std::string& why) {
    if (done >= keptBefore) {
      result.save.pending += Students(record.save);
      if (result.save.why.empty()) result.save.why = why;
    }
    left.push_back(std::move(record));
  };
  try {
    // Only a recording that may add students makes the database.
    const bool adds = keptBefore > 0 || !all.back().save.marked.empty();
    std::optional<Database> opened;
    try {
      opened.emplace(recorder.dbPath, adds ? Opening::mayCreate : Opening::mustExist, MillisecondsLeft(deadline));
    } catch (const MissingDatabase&) {
      return result;
    }
    Database& db = *opened;
    for (; done < all.size(); ++done) {
      const PendingRecord& record = all[done];
      if (const std::string why = Unusable(record.save); !why.empty()) {
        result.logLines.push_back(LogLine(record.save, Students(record.save), "not recorded: " + why));
        if (done >= keptBefore) {
          result.save.notKept += Students(record.save);
          result.save.why = why;
        }
        continue;
      }
      std::vector<PendingRecord> kept;
      std::vector<std::string> log;
      try {
        Transaction transaction(db);
        Store store(db);
        const size_t n = Apply(db, store, record, kept, log, waits);
        transaction.Commit();
        result.recorded += n;
        if (done >= keptBefore) result.save.recorded += n;
        if (done < keptBefore && n > 0) result.logLines.push_back(LogLine(record.save, n, "pending recorded"));
        result.logLines.insert(result.logLines.end(), log.begin(), log.end());
        for (PendingRecord& k : kept) leave(std::move(k), "two students of one name");
      } catch (const DatabaseBusy&) {
        throw;
      } catch (const SessionDamaged&) {
        const std::string why = "a session of the class cannot be read";
        result.logLines.push_back(LogLine(record.save, Students(record.save), waits + why));
        leave(record, why);
      } catch (const HistoryError& e) {
        const std::string why = "the history " + std::string(e.what());
        result.logLines.push_back(LogLine(record.save, Students(record.save), waits + why));
        leave(record, why);
      }
    }
  } catch (const HistoryError& e) {
    // Busy, or the database cannot be opened: this record and those after it wait.
    const std::string why = dynamic_cast<const DatabaseBusy*>(&e) ? "the history database is busy"
                                                                  : "the history " + std::string(e.what());
    for (; done < all.size(); ++done) {
      result.logLines.push_back(LogLine(all[done].save, Students(all[done].save), waits + why));
      leave(all[done], why);
    }
  }
  const auto notKept = [&](const std::string& problem) {
    result.logLines.push_back("history: " + Counted(result.pending) + " not kept: " + problem);
    result.pending = 0;
    result.save.notKept += result.save.pending;
    if (result.save.pending > 0) result.save.why += "; not kept: " + problem;
    result.save.pending = 0;
  };
  for (const PendingRecord& r : left) result.pending += Students(r.save);
  if (!recorder.keepsPending) {
    result.save.notKept += result.save.pending;
    result.save.pending = result.pending = 0;
    return result;
  }
  if (!held.problem.empty()) {
    if (!left.empty()) {
      notKept("the pending file cannot be used");
    } else {
      result.pending = 0;
    }
    return result;
  }
  if (keptBefore > 0 || !left.empty()) {
    if (const std::string problem = WritePendingFile(recorder.pendingDir, left, held.apart); !problem.empty()) notKept(problem);
  }
  return result;
}

}  // namespace

RecordingResult RecordSave(const Recorder& recorder, const SaveRecord& save) { return Run(recorder, save); }

RecordingResult DrainPending(const Recorder& recorder) { return Run(recorder, std::nullopt); }

RecordingResult RecordPending(const Recorder& recorder, const SaveRecord& save) {
  RecordingResult result;
  if (save.marked.empty()) return result;
  SaveRecord marked = save;
  marked.loaded.clear();  // a recovery file is not loaded again as the class's first recording
  marked.loadedDate.clear();
  const PendingLock lock(recorder.pendingDir,
                         std::chrono::steady_clock::now() + std::chrono::milliseconds(kRecordingBusyMilliseconds));
  if (!lock.held()) return KeptApart(recorder, PendingKind::added, marked, lock);
  PendingRead held = ReadPendingFile(recorder.pendingDir);
  if (!held.problem.empty()) {
    result.logLines.push_back("history: the pending file: " + held.problem);
    result.logLines.push_back(LogLine(save, save.marked.size(), "not kept: the pending file cannot be used"));
    return result;
  }
  held.records.push_back({PendingKind::added, std::move(marked)});
  if (const std::string problem = WritePendingFile(recorder.pendingDir, held.records, held.apart); !problem.empty()) {
    result.logLines.push_back(LogLine(save, save.marked.size(), "not kept: " + problem));
    return result;
  }
  for (const PendingRecord& r : held.records) result.pending += Students(r.save);
  result.logLines.push_back(LogLine(save, save.marked.size(), "pending: kept in a recovery file"));
  return result;
}

std::vector<std::string> PendingLines(const std::filesystem::path& pendingDir) {
  const PendingRead held = ReadPendingFile(pendingDir);
  std::vector<std::string> lines;
  if (!held.problem.empty()) lines.push_back("pending: " + held.problem);
  for (const std::string& problem : held.apartProblems) lines.push_back("pending: " + problem);
  const auto line = [&](const SaveRecord& s, const std::string& date, const std::string& name) {
    size_t end = name.size();
    while (end > 0 && name[end - 1] == ' ') --end;
    lines.push_back("pending: " + report::ScreenText(s.className) + " " + SexWord(s.sex) + " " + report::ScreenText(date) +
                    " " + report::ScreenText(std::string_view(name).substr(0, end)));
  };
  for (const PendingRecord& r : held.records) {
    for (const MarkedStudent& m : r.save.marked) line(r.save, r.save.date, m.entry.name);
    for (const model::StudentEntry& e : r.save.loaded) line(r.save, r.save.loadedDate, e.name);
  }
  return lines;
}

}  // namespace history

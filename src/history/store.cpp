#include "history/store.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "format/number_text.h"
#include "history/names.h"
#include "history/roster_blob.h"
#include "history/session_read.h"
#include "report/listing_text.h"

namespace history {

namespace {

std::string Number(float value) { return format::RecordNumberText(format::Value(value)); }

// Names may carry padding from the file, so "ANN   " is shown as "ANN"; a name of blanks only
// leaves empty quotes.
std::string Quoted(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  return "\"" + report::ScreenText(name.substr(0, end)) + "\"";
}

std::string FieldDifferences(model::Sex sex, const model::RosterRecord& held, const model::RosterRecord& record) {
  std::string text;
  for (const model::Field& field : model::ConstantsFor(sex).fields) {
    const float was = held.entry.*field.member;
    const float now = record.entry.*field.member;
    if (was == now) continue;
    text += (text.empty() ? "" : ", ") + std::string(field.name) + " " + Number(was) + " held, " + Number(now) +
            " in the file";
  }
  return text;
}

// What differs between the students held and those of the file, matched by name key.
std::vector<std::string> Differences(model::Sex sex, const std::vector<model::RosterRecord>& held,
                                     const std::vector<model::RosterRecord>& file) {
  std::unordered_map<std::string, size_t> byKey;
  for (size_t i = 0; i < held.size(); ++i) byKey.emplace(MatchKey(held[i].entry.name), i);
  std::vector<bool> matched(held.size());
  std::vector<std::string> lines;
  for (const model::RosterRecord& record : file) {
    const auto found = byKey.find(MatchKey(record.entry.name));
    if (found == byKey.end()) {
      lines.push_back(Quoted(record.entry.name) + " is in the file but not in the session held");
      continue;
    }
    matched[found->second] = true;
    const std::string fields = FieldDifferences(sex, held[found->second], record);
    if (!fields.empty()) lines.push_back(Quoted(record.entry.name) + ": " + fields);
  }
  for (size_t i = 0; i < held.size(); ++i) {
    if (!matched[i]) lines.push_back(Quoted(held[i].entry.name) + " is held but not in the file");
  }
  return lines;
}

bool SameFields(model::Sex sex, const model::RosterRecord& a, const model::RosterRecord& b) {
  for (const model::Field& field : model::ConstantsFor(sex).fields) {
    if (a.entry.*field.member != b.entry.*field.member) return false;
  }
  return true;
}

// Whether both hold the same students with the same measurements (what Differences would find
// nothing in), without making the lines: a large add asks this of nearly every file. Rosters
// mostly come in the same order: matched place by place until one is not.
bool SameMeasurements(model::Sex sex, const std::vector<model::RosterRecord>& held,
                      const std::vector<model::RosterRecord>& file) {
  if (held.size() != file.size()) return false;
  size_t i = 0;
  for (; i < file.size() && SameStudentName(held[i].entry.name, file[i].entry.name); ++i) {
    if (!SameFields(sex, held[i], file[i])) return false;
  }
  if (i == file.size()) return true;
  std::unordered_map<std::string, size_t> byKey;
  for (size_t h = 0; h < held.size(); ++h) byKey.emplace(MatchKey(held[h].entry.name), h);
  if (byKey.size() != held.size()) return false;
  for (; i < file.size(); ++i) {
    const auto found = byKey.find(MatchKey(file[i].entry.name));
    if (found == byKey.end() || !SameFields(sex, held[found->second], file[i])) return false;
  }
  return true;
}

// Whether every student held is in the file with the measurements held: the file completes it.
bool HeldAllInFile(model::Sex sex, const std::vector<model::RosterRecord>& held,
                   const std::vector<model::RosterRecord>& file) {
  std::unordered_map<std::string, size_t> byKey;
  for (size_t i = 0; i < file.size(); ++i) byKey.emplace(MatchKey(file[i].entry.name), i);
  for (const model::RosterRecord& record : held) {
    const auto found = byKey.find(MatchKey(record.entry.name));
    if (found == byKey.end() || !SameFields(sex, record, file[found->second])) return false;
  }
  return true;
}

}  // namespace

int SexNumber(model::Sex sex) { return static_cast<int>(sex); }
// Any number but 0 reads as the second sex, as it always has; readers check the number first.
model::Sex SexOfNumber(int64_t number) { return static_cast<model::Sex>(number == 0 ? 0 : 1); }

Store::Store(Database& db)
    : db_(db),
      findSession_(db, "SELECT id, roster FROM sessions WHERE class = ?1 AND sex = ?2 AND date = ?3"),
      latestSession_(db,
                     "SELECT date, roster, id FROM sessions WHERE class = ?1 AND sex = ?2 ORDER BY date DESC LIMIT 1"),
      insertSession_(db, "INSERT INTO sessions(class, sex, date, roster) VALUES (?1, ?2, ?3, ?4)"),
      deleteSession_(db, "DELETE FROM sessions WHERE id = ?1"),
      numbered_(db, "SELECT 1 FROM student_numbers WHERE class = ?1 AND sex = ?2 AND key = ?3"),
      nextNumber_(db, "SELECT next FROM next_numbers WHERE class = ?1 AND sex = ?2"),
      insertNumber_(db, "INSERT INTO student_numbers(class, sex, key, number) VALUES (?1, ?2, ?3, ?4)"),
      setNextNumber_(db,
                     "INSERT INTO next_numbers(class, sex, next) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT (class, sex) DO UPDATE SET next = excluded.next") {}

AddResult Store::Add(const Session& session, const report::RosterRead& read, bool replace, bool dateFromFile) {
  return Add(session, EncodeRoster(read.records), replace, dateFromFile);
}

AddResult Store::Add(const Session& session, const std::string& roster, bool replace, bool dateFromFile) {
  const int64_t sex = SexNumber(session.sex);
  const std::vector<model::RosterRecord> records = DecodeRoster(roster);
  std::vector<model::RosterRecord> heldRecords;
  std::vector<std::string> keys;
  findSession_.Bind(1, session.className).Bind(2, sex).Bind(3, session.date);
  std::optional<int64_t> held;
  std::vector<std::string> differences;
  if (findSession_.Step()) {
    held = findSession_.Int(0);
    // Checked as every reader checks a session: a damaged one is never taken for the same.
    try {
      ReadSession({session.className, sex, session.date, findSession_.View(1)}, heldRecords, keys);
      differences = Differences(session.sex, heldRecords, records);
    } catch (const SessionDamaged&) {
      // Only replacing it helps.
      if (!replace) {
        findSession_.Reset();
        throw;
      }
      differences = {"the session held cannot be read"};
    }
  }
  findSession_.Reset();
  if (held && differences.empty()) return {Added::unchanged, {}, {}};
  if (held && !replace && HeldAllInFile(session.sex, heldRecords, records))
    return Complete(session, *held, heldRecords, records, dateFromFile);
  if (held && !replace) return {Added::unchanged, std::move(differences), {}};
  // The class's latest session, read before anything changes: the roster may be that session
  // again, and its students are numbered already.
  std::optional<std::vector<model::RosterRecord>> latest;
  std::string latestDate;
  latestSession_.Bind(1, session.className).Bind(2, sex);
  if (latestSession_.Step()) {
    latestDate = latestSession_.Text(0);
    if (written_.count(latestSession_.Int(2)) != 0) {
      // Written by this store in this transaction, from a roster already read and checked: its
      // keys are made only when Number needs them.
      DecodeRoster(latestSession_.View(1), heldRecords);
      keys.clear();
      latest = std::move(heldRecords);
    } else {
      try {
        ReadSession({session.className, sex, latestDate, latestSession_.View(1)}, heldRecords, keys);
        latest = std::move(heldRecords);
      } catch (const SessionDamaged&) {
        // Damaged: neither the same nor a source of numbers.
      }
    }
  }
  latestSession_.Reset();
  if (!held && dateFromFile && latest &&
      (SameMeasurements(session.sex, *latest, records) || EachAsLastHeld(session, *latest, records)))
    return {Added::sameAsLatest, {}, latestDate};
  // A replaced session is deleted and added anew, as the last added: its names are then the
  // last a student's report takes.
  if (held) deleteSession_.Bind(1, *held).Run();
  insertSession_.Bind(1, session.className).Bind(2, sex).Bind(3, session.date).BindBytes(4, roster).Run();
  written_.insert(db_.LastInsertId());
  Number(session, records, latest ? &*latest : nullptr, keys);
  if (held) DropUnheldNumbers(db_, session.className, session.sex);
  return {held ? Added::replaced : Added::added, {}, {}};
}

// A roster larger than the latest session (which the screens make of the students measured that
// day) holding all of it, each student with the measurements it was last held with.
bool Store::EachAsLastHeld(const Session& session, const std::vector<model::RosterRecord>& latest,
                           const std::vector<model::RosterRecord>& records) {
  if (records.size() <= latest.size() || !HeldAllInFile(session.sex, latest, records)) return false;
  const auto last = LastHeld(session);
  for (const model::RosterRecord& record : records) {
    const auto found = last.find(MatchKey(record.entry.name));
    if (found == last.end() || !SameFields(session.sex, found->second, record)) return false;
  }
  return true;
}

AddResult Store::Complete(const Session& session, int64_t held, const std::vector<model::RosterRecord>& heldRecords,
                          const std::vector<model::RosterRecord>& records, bool dateFromFile) {
  std::unordered_set<std::string> heldKeys;
  for (const model::RosterRecord& record : heldRecords) heldKeys.insert(MatchKey(record.entry.name));
  std::unordered_map<std::string, model::RosterRecord> last;
  if (dateFromFile) last = LastHeld(session);
  std::vector<model::RosterRecord> completed = heldRecords;
  for (const model::RosterRecord& record : records) {
    const std::string key = MatchKey(record.entry.name);
    if (heldKeys.count(key)) continue;
    // The file's date moves with every save: a student not measured that day is not taken for one.
    const auto found = last.find(key);
    if (found != last.end() && SameFields(session.sex, found->second, record)) continue;
    completed.push_back(record);
  }
  AddResult result{Added::completed, {}, {}, completed.size() - heldRecords.size(), heldRecords.size()};
  if (result.added == 0) return result;
  deleteSession_.Bind(1, held).Run();
  const std::string roster = EncodeRoster(completed);
  insertSession_.Bind(1, session.className).Bind(2, int64_t{SexNumber(session.sex)}).Bind(3, session.date).BindBytes(4, roster).Run();
  written_.insert(db_.LastInsertId());
  std::vector<std::string> noKeys;
  Number(session, completed, nullptr, noKeys);
  return result;
}

std::unordered_map<std::string, model::RosterRecord> Store::LastHeld(const Session& session) {
  const int64_t sex = SexNumber(session.sex);
  Statement s(db_, "SELECT date, roster FROM sessions WHERE class = ?1 AND sex = ?2 AND date <> ?3 ORDER BY date");
  s.Bind(1, session.className).Bind(2, sex).Bind(3, session.date);
  std::unordered_map<std::string, model::RosterRecord> last;
  std::vector<model::RosterRecord> records;
  std::vector<std::string> keys;
  while (s.Step()) {
    try {
      ReadSession({session.className, sex, s.View(0), s.View(1)}, records, keys);
    } catch (const SessionDamaged&) {
      continue;  // holds no measurement to compare with
    }
    for (size_t i = 0; i < records.size(); ++i) last.insert_or_assign(keys[i], records[i]);
  }
  return last;
}

// Every student a session holds has a number, so those of `latest` (a session held, or null)
// need no look-up: a large add numbers a million entries, nearly all of them known.
void Store::Number(const Session& session, const std::vector<model::RosterRecord>& records,
                   const std::vector<model::RosterRecord>* latest, std::vector<std::string>& latestKeys) {
  const int64_t sex = SexNumber(session.sex);
  std::unordered_set<std::string> inLatest;  // made only when the rosters' orders part
  std::optional<int64_t> next;
  // A class and sex that never had a number (its first session) holds no student to look up.
  bool any = true;
  // The keys met so far; those to number are inserted together at the end, so a key twice in
  // the roster is known by this set, not by the look-up.
  std::unordered_set<std::string> given;
  std::vector<std::pair<std::string_view, int64_t>> fresh;
  const auto nextFree = [&] {
    if (next) return;
    nextNumber_.Bind(1, session.className).Bind(2, sex);
    any = nextNumber_.Step();
    next = any ? nextNumber_.Int(0) : 1;
    nextNumber_.Reset();
  };
  if (!latest) nextFree();
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string& name = records[i].entry.name;
    if (latest && i < latest->size() && SameStudentName((*latest)[i].entry.name, name)) continue;
    std::string key = MatchKey(name);
    if (latest && inLatest.empty()) {
      if (latestKeys.size() != latest->size()) {
        latestKeys.clear();
        for (const model::RosterRecord& r : *latest) latestKeys.push_back(MatchKey(r.entry.name));
      }
      inLatest.insert(latestKeys.begin(), latestKeys.end());
    }
    if (inLatest.count(key) != 0) continue;
    nextFree();
    const auto [seen, first] = given.insert(std::move(key));
    if (!first) continue;  // a key twice in one roster (add refuses such a file): one student, one number
    if (any) {
      numbered_.Bind(1, session.className).Bind(2, sex).BindBytes(3, *seen);
      const bool known = numbered_.Step();
      numbered_.Reset();
      if (known) continue;
    }
    fresh.emplace_back(*seen, *next);
    ++*next;
  }
  InsertNumbers(session.className, sex, fresh);
  if (next) setNextNumber_.Bind(1, session.className).Bind(2, sex).Bind(3, *next).Run();
}

// Many rows a statement: a statement's own start (its cursors opened, the transaction checked)
// costs about as much as the row it inserts.
void Store::InsertNumbers(const std::string& className, int64_t sex,
                          const std::vector<std::pair<std::string_view, int64_t>>& numbers) {
  size_t at = 0;
  for (size_t b = 0; b < kNumberBatches.size(); ++b) {
    const size_t rows = kNumberBatches[b];
    for (; numbers.size() - at >= rows; at += rows) {
      std::unique_ptr<Statement>& batch = insertNumbers_[b];
      if (!batch) {
        std::string sql = "INSERT INTO student_numbers(class, sex, key, number) VALUES ";
        for (size_t r = 0; r < rows; ++r) {
          sql += (r == 0 ? "" : ", ") + std::string("(?1, ?2, ?") + std::to_string(3 + 2 * r) + ", ?" +
                 std::to_string(4 + 2 * r) + ")";
        }
        batch = std::make_unique<Statement>(db_, sql.c_str());
      }
      batch->Bind(1, className).Bind(2, sex);
      for (size_t r = 0; r < rows; ++r) {
        const int index = static_cast<int>(3 + 2 * r);
        batch->BindBytes(index, numbers[at + r].first).Bind(index + 1, numbers[at + r].second);
      }
      batch->Run();
    }
  }
  for (; at < numbers.size(); ++at)
    insertNumber_.Bind(1, className).Bind(2, sex).BindBytes(3, numbers[at].first).Bind(4, numbers[at].second).Run();
}

void DropUnheldNumbers(Database& db, const std::string& className, model::Sex sex) {
  const int64_t sexNumber = SexNumber(sex);
  std::unordered_set<std::string> held;
  {
    Statement s(db, "SELECT roster, date FROM sessions WHERE class = ?1 AND sex = ?2");
    s.Bind(1, className).Bind(2, sexNumber);
    std::vector<model::RosterRecord> records;
    std::vector<std::string> keys;
    while (s.Step()) {
      try {
        ReadSession({className, sexNumber, s.View(1), s.View(0)}, records, keys);
      } catch (const SessionDamaged&) {
        return;
      }
      for (std::string& key : keys) held.insert(std::move(key));
    }
  }
  std::vector<std::string> unheld;
  {
    Statement s(db, "SELECT key FROM student_numbers WHERE class = ?1 AND sex = ?2");
    s.Bind(1, className).Bind(2, sexNumber);
    while (s.Step()) {
      if (held.count(std::string(s.View(0))) == 0) unheld.push_back(s.Text(0));
    }
  }
  Statement drop(db, "DELETE FROM student_numbers WHERE class = ?1 AND sex = ?2 AND key = ?3");
  for (const std::string& key : unheld) drop.Bind(1, className).Bind(2, sexNumber).BindBytes(3, key).Run();
}

std::unordered_map<std::string, int64_t> StudentNumbers(Database& db, const std::string& className, model::Sex sex) {
  Statement s(db, "SELECT key, number FROM student_numbers WHERE class = ?1 AND sex = ?2");
  s.Bind(1, className).Bind(2, int64_t{SexNumber(sex)});
  std::unordered_map<std::string, int64_t> numbers;
  while (s.Step()) numbers.emplace(s.Text(0), s.Int(1));
  return numbers;
}

std::vector<std::pair<size_t, size_t>> SameStudentRecords(const report::RosterRead& read) {
  const std::vector<model::RosterRecord>& records = read.records;
  std::vector<std::pair<size_t, size_t>> pairs;
  // Asked of every file of a large add, where a map's node per key cost as much as the rest of
  // the check: an open table of the keys' hashes and record numbers, its room kept from one file
  // to the next; only names whose hashes meet are compared.
  thread_local std::vector<std::pair<size_t, size_t>> slots;  // hash, record number (0: empty)
  thread_local std::string key;
  size_t size = 16;
  while (size < 2 * records.size()) size *= 2;
  slots.assign(size, {0, 0});
  for (size_t i = 0; i < records.size(); ++i) {
    key = MatchKey(records[i].entry.name);
    const size_t hash = std::hash<std::string_view>{}(key);
    size_t at = hash & (size - 1);
    while (slots[at].second != 0 &&
           !(slots[at].first == hash && SameStudentName(records[slots[at].second - 1].entry.name, key)))
      at = (at + 1) & (size - 1);
    if (slots[at].second != 0) pairs.emplace_back(slots[at].second, i + 1);
    else slots[at] = {hash, i + 1};
  }
  return pairs;
}

std::vector<HeldSession> HeldSessions(Database& db) {
  const ReadTransaction snapshot(db);
  Statement s(db, "SELECT class, sex, date, roster FROM sessions ORDER BY class, sex, date");
  std::vector<HeldSession> sessions;
  std::vector<model::RosterRecord> records;
  std::vector<std::string> keys;
  while (s.Step()) {
    HeldSession& held = sessions.emplace_back();
    held.session = {s.Text(0), SexOfNumber(s.Int(1)), s.Text(2)};
    try {
      ReadSession({s.View(0), s.Int(1), s.View(2), s.View(3)}, records, keys);
      held.students = static_cast<int64_t>(records.size());
    } catch (const SessionDamaged& e) {
      held.damaged = e.what();
    }
  }
  return sessions;
}

}  // namespace history

#include "history/store.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "console/format/number_text.h"
#include "history/names.h"
#include "report/listing_text.h"

namespace history {

using model::StudentEntry;

namespace {

// The columns of a measurements row after session, student and position, in table order.
constexpr float StudentEntry::*kStored[] = {&StudentEntry::abdomen, &StudentEntry::neck,    &StudentEntry::height,
                                            &StudentEntry::weight,  &StudentEntry::hips,    &StudentEntry::forearm,
                                            &StudentEntry::wrist};

std::string Number(float value) { return console::RecordNumberText(console::Value(value)); }

std::string Quoted(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  return "\"" + report::ScreenText(name.substr(0, end)) + "\"";
}

struct Held {
  std::string name;
  StudentEntry entry;
  std::optional<float> composition;
  bool matched = false;
};

std::string FieldDifferences(model::Sex sex, const Held& held, const report::RosterRecord& record) {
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

}  // namespace

int SexNumber(model::Sex sex) { return sex == model::Sex::male ? 0 : 1; }
model::Sex SexOfNumber(int64_t number) { return number == 0 ? model::Sex::male : model::Sex::female; }
const char* SexWord(model::Sex sex) { return sex == model::Sex::male ? "male" : "female"; }

Store::Store(Database& db)
    : db_(db),
      findSession_(db, "SELECT id FROM sessions WHERE class = ?1 AND sex = ?2 AND date = ?3"),
      insertSession_(db, "INSERT INTO sessions(class, sex, date) VALUES (?1, ?2, ?3)"),
      deleteSession_(db, "DELETE FROM sessions WHERE id = ?1"),
      insertStudent_(db, "INSERT INTO students(class, sex, match_key, name) VALUES (?1, ?2, ?3, ?4)"),
      insertMeasurement_(db, "INSERT INTO measurements VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
      heldRows_(db,
                "SELECT s.match_key, s.name, m.abdomen, m.neck, m.height, m.weight, m.hips, m.forearm, m.wrist, "
                "m.composition FROM measurements m JOIN students s ON s.id = m.student_id "
                "WHERE m.session_id = ?1 ORDER BY m.position"),
      classStudents_(db, "SELECT id, match_key FROM students WHERE class = ?1 AND sex = ?2"),
      dropUnmeasured_(db,
                      "DELETE FROM students WHERE class = ?1 AND sex = ?2 AND NOT EXISTS "
                      "(SELECT 1 FROM measurements m WHERE m.student_id = students.id)") {}

AddResult Store::Add(const Session& session, const report::RosterRead& read, bool replace) {
  findSession_.Bind(1, session.className).Bind(2, int64_t{SexNumber(session.sex)}).Bind(3, session.date);
  const std::optional<int64_t> held = findSession_.Step() ? std::optional(findSession_.Int(0)) : std::nullopt;
  findSession_.Reset();
  if (!held) {
    Insert(session, read);
    return {Added::added, {}};
  }
  std::vector<std::string> differences = Differences(*held, read);
  if (differences.empty()) return {Added::unchanged, {}};
  if (!replace) return {Added::unchanged, std::move(differences)};
  deleteSession_.Bind(1, *held).Run();
  Insert(session, read);
  dropUnmeasured_.Bind(1, session.className).Bind(2, int64_t{SexNumber(session.sex)}).Run();
  // Students may have gone with the old session: load the ids again when next needed.
  ids_.erase({session.className, SexNumber(session.sex)});
  return {Added::replaced, {}};
}

std::vector<std::string> Store::Differences(int64_t sessionId, const report::RosterRead& read) {
  std::vector<std::pair<std::string, Held>> held;
  std::unordered_map<std::string, size_t> byKey;
  heldRows_.Bind(1, sessionId);
  while (heldRows_.Step()) {
    Held h{heldRows_.Text(1), {}, std::nullopt, false};
    for (size_t c = 0; c < std::size(kStored); ++c) h.entry.*kStored[c] = static_cast<float>(heldRows_.Real(static_cast<int>(c) + 2));
    if (!heldRows_.IsNull(9)) h.composition = static_cast<float>(heldRows_.Real(9));
    byKey.emplace(heldRows_.Text(0), held.size());
    held.emplace_back(heldRows_.Text(0), std::move(h));
  }
  heldRows_.Reset();
  std::vector<std::string> lines;
  for (const report::RosterRecord& record : read.records) {
    const auto found = byKey.find(MatchKey(record.entry.name));
    if (found == byKey.end()) {
      lines.push_back(Quoted(record.entry.name) + " is in the file but not in the session held");
      continue;
    }
    Held& h = held[found->second].second;
    h.matched = true;
    const std::string fields = FieldDifferences(read.sex, h, record);
    if (!fields.empty()) lines.push_back(Quoted(record.entry.name) + ": " + fields);
  }
  for (const auto& [key, h] : held) {
    if (!h.matched) lines.push_back(Quoted(h.name) + " is held but not in the file");
  }
  return lines;
}

int64_t Store::StudentId(const Session& session, const StudentEntry& entry, const std::string& key) {
  const int sex = SexNumber(session.sex);
  auto [slot, fresh] = ids_.try_emplace({session.className, sex});
  std::unordered_map<std::string, int64_t>& ids = slot->second;
  if (fresh) {
    classStudents_.Bind(1, session.className).Bind(2, int64_t{sex});
    while (classStudents_.Step()) ids.emplace(classStudents_.Text(1), classStudents_.Int(0));
    classStudents_.Reset();
  }
  if (const auto found = ids.find(key); found != ids.end()) return found->second;
  insertStudent_.Bind(1, session.className).Bind(2, int64_t{sex}).BindBytes(3, key).BindBytes(4, entry.name).Run();
  const int64_t id = sqlite3_last_insert_rowid(db_.handle());
  ids.emplace(key, id);
  return id;
}

void Store::Insert(const Session& session, const report::RosterRead& read) {
  insertSession_.Bind(1, session.className).Bind(2, int64_t{SexNumber(session.sex)}).Bind(3, session.date).Run();
  const int64_t sessionId = sqlite3_last_insert_rowid(db_.handle());
  for (size_t i = 0; i < read.records.size(); ++i) {
    const report::RosterRecord& record = read.records[i];
    const int64_t student = StudentId(session, record.entry, MatchKey(record.entry.name));
    insertMeasurement_.Bind(1, sessionId).Bind(2, student).Bind(3, static_cast<int64_t>(i + 1));
    for (size_t c = 0; c < std::size(kStored); ++c)
      insertMeasurement_.Bind(static_cast<int>(c) + 4, static_cast<double>(record.entry.*kStored[c]));
    if (record.composition) insertMeasurement_.Bind(11, static_cast<double>(*record.composition));
    else insertMeasurement_.BindNull(11);
    insertMeasurement_.Run();
  }
}

std::vector<std::pair<size_t, size_t>> SameStudentRecords(const report::RosterRead& read) {
  std::vector<std::pair<size_t, size_t>> pairs;
  std::unordered_map<std::string, size_t> first;
  for (size_t i = 0; i < read.records.size(); ++i) {
    const auto [at, fresh] = first.try_emplace(MatchKey(read.records[i].entry.name), i + 1);
    if (!fresh) pairs.emplace_back(at->second, i + 1);
  }
  return pairs;
}

std::vector<HeldSession> HeldSessions(Database& db) {
  Statement s(db,
              "SELECT se.class, se.sex, se.date, count(m.student_id) FROM sessions se "
              "LEFT JOIN measurements m ON m.session_id = se.id GROUP BY se.id ORDER BY se.class, se.sex, se.date");
  std::vector<HeldSession> sessions;
  while (s.Step()) sessions.push_back({{s.Text(0), SexOfNumber(s.Int(1)), s.Text(2)}, s.Int(3)});
  return sessions;
}

}  // namespace history

#include "history/store.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "console/format/number_text.h"
#include "history/names.h"
#include "history/roster_blob.h"
#include "history/session_read.h"
#include "report/listing_text.h"

namespace history {

namespace {

std::string Number(float value) { return console::RecordNumberText(console::Value(value)); }

std::string Quoted(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  return "\"" + report::ScreenText(name.substr(0, end)) + "\"";
}

std::string FieldDifferences(model::Sex sex, const report::RosterRecord& held, const report::RosterRecord& record) {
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
std::vector<std::string> Differences(model::Sex sex, const std::vector<report::RosterRecord>& held,
                                     const std::vector<report::RosterRecord>& file) {
  std::unordered_map<std::string, size_t> byKey;
  for (size_t i = 0; i < held.size(); ++i) byKey.emplace(MatchKey(held[i].entry.name), i);
  std::vector<bool> matched(held.size());
  std::vector<std::string> lines;
  for (const report::RosterRecord& record : file) {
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

}  // namespace

int SexNumber(model::Sex sex) { return static_cast<int>(sex); }
// Any number but 0 reads as the second sex, as it always has; readers check the number first.
model::Sex SexOfNumber(int64_t number) { return static_cast<model::Sex>(number == 0 ? 0 : 1); }
const char* SexWord(model::Sex sex) { return model::ConstantsFor(sex).word.data(); }

Store::Store(Database& db)
    : findSession_(db, "SELECT id, roster FROM sessions WHERE class = ?1 AND sex = ?2 AND date = ?3"),
      insertSession_(db, "INSERT INTO sessions(class, sex, date, roster) VALUES (?1, ?2, ?3, ?4)"),
      deleteSession_(db, "DELETE FROM sessions WHERE id = ?1") {}

AddResult Store::Add(const Session& session, const report::RosterRead& read, bool replace) {
  return Add(session, EncodeRoster(read.records), replace);
}

AddResult Store::Add(const Session& session, const std::string& roster, bool replace) {
  findSession_.Bind(1, session.className).Bind(2, int64_t{SexNumber(session.sex)}).Bind(3, session.date);
  std::optional<int64_t> held;
  std::vector<std::string> differences;
  if (findSession_.Step()) {
    held = findSession_.Int(0);
    differences = Differences(session.sex, DecodeRoster(findSession_.View(1)), DecodeRoster(roster));
  }
  findSession_.Reset();
  if (held && differences.empty()) return {Added::unchanged, {}};
  if (held && !replace) return {Added::unchanged, std::move(differences)};
  // A replaced session is deleted and added anew, as the last added: its names are then the
  // last a student's report takes.
  if (held) deleteSession_.Bind(1, *held).Run();
  insertSession_.Bind(1, session.className)
      .Bind(2, int64_t{SexNumber(session.sex)})
      .Bind(3, session.date)
      .BindBytes(4, roster)
      .Run();
  return {held ? Added::replaced : Added::added, {}};
}

std::vector<std::pair<size_t, size_t>> SameStudentRecords(const report::RosterRead& read) {
  std::vector<std::pair<size_t, size_t>> pairs;
  std::unordered_map<std::string, size_t> first;
  first.reserve(read.records.size());
  for (size_t i = 0; i < read.records.size(); ++i) {
    const auto [at, fresh] = first.try_emplace(MatchKey(read.records[i].entry.name), i + 1);
    if (!fresh) pairs.emplace_back(at->second, i + 1);
  }
  return pairs;
}

std::vector<HeldSession> HeldSessions(Database& db) {
  const ReadTransaction snapshot(db);
  Statement s(db, "SELECT class, sex, date, roster FROM sessions ORDER BY class, sex, date");
  std::vector<HeldSession> sessions;
  std::vector<report::RosterRecord> records;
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

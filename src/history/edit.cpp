#include "history/edit.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>

#include "history/names.h"
#include "history/roster_blob.h"
#include "history/session_read.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace history {

namespace {

std::vector<model::Sex> Sexes(std::optional<model::Sex> sex) {
  if (sex) return {*sex};
  return {std::begin(model::kSexes), std::end(model::kSexes)};
}

// "PE4", "PE4 male", "PE4 female on 2026-03-01": what a refusal names.
std::string Chosen(const std::string& className, std::optional<model::Sex> sex, const std::optional<std::string>& date) {
  std::string text = report::ShownHostText(className);
  if (sex) text += std::string(" ") + SexWord(*sex);
  if (date) text += " on " + report::ShownHostText(*date);
  return text;
}

std::string SessionName(const Session& s) {
  return report::ShownHostText(s.className) + " " + SexWord(s.sex) + " " + report::ShownHostText(s.date);
}

std::string Quoted(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  return "\"" + report::ScreenText(name.substr(0, end)) + "\"";
}

struct Held {
  int64_t id = 0;
  Edited edited;
  std::optional<std::vector<model::RosterRecord>> records;  // empty when the blob cannot be read
  bool twoOfOneKey = false;  // read only as TwoOfOneKey::read allows
};

// The sessions of the class, of the sexes and on the date asked for, each read when it can be.
std::vector<Held> Sessions(Database& db, const std::string& className, std::optional<model::Sex> sex,
                           const std::optional<std::string>& date, bool twoOfOneKey = false) {
  Statement s(db,
              "SELECT id, sex, date, roster FROM sessions WHERE class = ?1 AND (?2 IS NULL OR sex = ?2) AND "
              "(?3 IS NULL OR date = ?3) ORDER BY sex, date");
  s.Bind(1, className);
  if (sex) s.Bind(2, int64_t{SexNumber(*sex)});
  if (date) s.Bind(3, *date);
  std::vector<Held> sessions;
  std::vector<model::RosterRecord> records;
  std::vector<std::string> keys;
  while (s.Step()) {
    Held& held = sessions.emplace_back();
    held.id = s.Int(0);
    held.edited.session = {className, SexOfNumber(s.Int(1)), s.Text(2)};
    // Checked as every reader checks a session: a damaged one is only ever removed whole.
    const SessionRow row{className, s.Int(1), s.View(2), s.View(3)};
    try {
      ReadSession(row, records, keys);
      held.records = records;
    } catch (const SessionDamaged&) {
      held.records.reset();
      if (twoOfOneKey) {
        try {
          ReadSession(row, records, keys, TwoOfOneKey::read);
          held.records = records;
          held.twoOfOneKey = true;
        } catch (const SessionDamaged&) {
        }
      }
    }
    if (held.records) held.edited.students = held.records->size();
  }
  return sessions;
}

std::string Unreadable(const Held& held) {
  return "the session " + SessionName(held.edited.session) +
         " cannot be read (it is damaged): remove it, or replace it with add --replace, first";
}

bool HasKey(const std::vector<model::RosterRecord>& records, const std::string& key) {
  return std::any_of(records.begin(), records.end(),
                     [&](const model::RosterRecord& r) { return MatchKey(r.entry.name) == key; });
}

size_t KeyCount(const std::vector<model::RosterRecord>& records, const std::string& key) {
  return static_cast<size_t>(std::count_if(records.begin(), records.end(),
                                           [&](const model::RosterRecord& r) { return MatchKey(r.entry.name) == key; }));
}

// A name's key as it was before σ and φ had capitals in it: what tells the two spellings of a
// session from before apart.
std::string OldKey(std::string_view name) {
  std::string key = MatchKey(name);
  for (size_t i = 0; i < key.size(); ++i) {
    const auto typed = static_cast<uint8_t>(name[i]);
    if (typed == 0xE5 || typed == 0xED) key[i] = name[i];  // σ, φ
  }
  return key;
}

void Finish(Transaction& transaction, bool dryRun) {
  if (!dryRun) transaction.Commit();
}

}  // namespace

std::string NameProblem(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  if (end == 0) return "a name cannot be blank";
  // What ends a record's quoted name early or its line.
  for (const char c : name) {
    if (c == '"') return "a name cannot hold a double quote";
    if (c == '\r' || c == '\n' || c == 26) return "a name cannot hold a line end or the end-of-file character";
  }
  if (name.size() > 0xffff) return "a name cannot be longer than 65535 characters";
  return "";
}

EditResult Remove(Database& db, const RemoveQuery& query, bool dryRun) {
  Transaction transaction(db);
  std::vector<Held> sessions = Sessions(db, query.className, query.sex, query.date);
  EditResult result;
  if (sessions.empty()) {
    result.refused = "no session of " + Chosen(query.className, query.sex, query.date);
    return result;
  }
  std::set<model::Sex> touched;
  if (!query.student) {
    Statement drop(db, "DELETE FROM sessions WHERE id = ?1");
    for (Held& held : sessions) {
      drop.Bind(1, held.id).Run();
      held.edited.deleted = true;
      touched.insert(held.edited.session.sex);
      result.sessions.push_back(held.edited);
    }
  } else {
    const std::string key = MatchKey(*query.student);
    for (const Held& held : sessions) {
      if (!held.records) {
        result.refused = Unreadable(held);
        return result;
      }
    }
    Statement drop(db, "DELETE FROM sessions WHERE id = ?1");
    Statement update(db, "UPDATE sessions SET roster = ?2 WHERE id = ?1");
    for (Held& held : sessions) {
      std::vector<model::RosterRecord>& records = *held.records;
      const auto kept = std::remove_if(records.begin(), records.end(),
                                       [&](const model::RosterRecord& r) { return MatchKey(r.entry.name) == key; });
      if (kept == records.end()) continue;
      records.erase(kept, records.end());
      held.edited.deleted = records.empty();
      if (held.edited.deleted) drop.Bind(1, held.id).Run();
      else update.Bind(1, held.id).BindBytes(2, EncodeRoster(records)).Run();
      touched.insert(held.edited.session.sex);
      result.sessions.push_back(held.edited);
    }
    if (result.sessions.empty()) {
      result.refused = "no session of " + Chosen(query.className, query.sex, query.date) + " holds " + Quoted(*query.student);
      return result;
    }
  }
  for (const model::Sex sex : touched) DropUnheldNumbers(db, query.className, sex);
  Finish(transaction, dryRun);
  return result;
}

EditResult RenameClass(Database& db, const std::string& from, const std::string& to, std::optional<model::Sex> sex,
                       bool dryRun) {
  Transaction transaction(db);
  EditResult result;
  if (from == to) {
    result.refused = "the class is " + report::ShownHostText(from) + " already";
    return result;
  }
  std::vector<model::Sex> moved;
  for (const model::Sex s : Sexes(sex)) {
    const std::vector<Held> sessions = Sessions(db, from, s, std::nullopt);
    if (sessions.empty()) continue;
    if (!Sessions(db, to, s, std::nullopt).empty()) {
      result.refused = report::ShownHostText(to) + " holds " + SexWord(s) + " sessions already: a class is renamed, not merged";
      return result;
    }
    moved.push_back(s);
    for (const Held& held : sessions) result.sessions.push_back(held.edited);
  }
  if (moved.empty()) {
    result.refused = "no session of " + Chosen(from, sex, std::nullopt);
    return result;
  }
  Statement sessions(db, "UPDATE sessions SET class = ?2 WHERE class = ?1 AND sex = ?3");
  // Numbers the new class kept with no session (a session that could not be read when its
  // students were removed) make room for the ones that come.
  Statement leftovers(db, "DELETE FROM student_numbers WHERE class = ?2 AND sex = ?3");
  Statement numbers(db, "UPDATE student_numbers SET class = ?2 WHERE class = ?1 AND sex = ?3");
  // The new class goes on past every number either class gave; the old keeps its own, so that
  // a class of the old name added later gives none of them again.
  Statement next(db,
                 "INSERT INTO next_numbers(class, sex, next) SELECT ?2, ?3, most FROM (SELECT max(next) AS most "
                 "FROM next_numbers WHERE class IN (?1, ?2) AND sex = ?3) WHERE most IS NOT NULL "
                 "ON CONFLICT (class, sex) DO UPDATE SET next = excluded.next");
  for (const model::Sex s : moved) {
    for (Statement* statement : {&sessions, &leftovers, &numbers, &next})
      statement->Bind(1, from).Bind(2, to).Bind(3, int64_t{SexNumber(s)}).Run();
  }
  for (Edited& edited : result.sessions) edited.session.className = to;
  Finish(transaction, dryRun);
  return result;
}

EditResult RenameStudent(Database& db, const std::string& className, std::optional<model::Sex> sex,
                         const std::string& from, const std::string& to, bool dryRun) {
  Transaction transaction(db);
  EditResult result;
  const std::string fromKey = MatchKey(from);
  const std::string toKey = MatchKey(to);
  const std::string fromSpelling = OldKey(from);
  std::string name = to;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  Statement update(db, "UPDATE sessions SET roster = ?2 WHERE id = ?1");
  Statement numbered(db, "SELECT 1 FROM student_numbers WHERE class = ?1 AND sex = ?2 AND key = ?3");
  Statement renumber(db, "UPDATE student_numbers SET key = ?4 WHERE class = ?1 AND sex = ?2 AND key = ?3");
  // A student told apart from another is new to the class: the next number, never one given before.
  Statement give(db,
                 "INSERT INTO student_numbers(class, sex, key, number) SELECT ?1, ?2, ?3, coalesce((SELECT next FROM "
                 "next_numbers WHERE class = ?1 AND sex = ?2), (SELECT max(number) + 1 FROM student_numbers WHERE "
                 "class = ?1 AND sex = ?2), 1)");
  Statement next(db,
                 "INSERT INTO next_numbers(class, sex, next) SELECT ?1, ?2, number + 1 FROM student_numbers WHERE "
                 "class = ?1 AND sex = ?2 AND key = ?3 ON CONFLICT (class, sex) DO UPDATE SET next = excluded.next");
  for (const model::Sex s : Sexes(sex)) {
    std::vector<Held> sessions = Sessions(db, className, s, std::nullopt, true);
    // A session holding `from` in two spellings that one key has joined since (σ and Σ): there
    // only the entry spelled as `from` is renamed, and it becomes a student of its own.
    const auto twoSpellings = [&](const Held& held) {
      return held.twoOfOneKey && held.records && KeyCount(*held.records, fromKey) > 1;
    };
    const bool split = std::any_of(sessions.begin(), sessions.end(), twoSpellings);
    for (const Held& held : sessions) {
      if (!held.records || (held.twoOfOneKey && !twoSpellings(held))) {
        result.refused = Unreadable(held);
        return result;
      }
    }
    std::vector<Held*> holding;
    for (Held& held : sessions) {
      if (split ? twoSpellings(held) : HasKey(*held.records, fromKey)) holding.push_back(&held);
    }
    if (holding.empty()) continue;
    if (split && toKey == fromKey) {
      result.refused = Quoted(to) + " is " + Quoted(from) + " in other capitals: give a name that tells the two apart";
      return result;
    }
    if (toKey != fromKey) {
      numbered.Bind(1, className).Bind(2, int64_t{SexNumber(s)}).BindBytes(3, toKey);
      const bool taken = numbered.Step();
      numbered.Reset();
      if (taken || std::any_of(sessions.begin(), sessions.end(), [&](const Held& h) { return HasKey(*h.records, toKey); })) {
        result.refused = Quoted(to) + " is another student of " + Chosen(className, s, std::nullopt) +
                         " already: a student is renamed, not merged";
        return result;
      }
    }
    for (Held* held : holding) {
      result.sessions.push_back(held->edited);
      std::vector<model::RosterRecord*> renamed;
      for (model::RosterRecord& record : *held->records) {
        if (MatchKey(record.entry.name) != fromKey) continue;
        if (!split || OldKey(record.entry.name) == fromSpelling) renamed.push_back(&record);
      }
      if (split && renamed.size() != 1) {
        result.refused = "the session " + SessionName(held->edited.session) + " holds " +
                         (renamed.empty() ? "no student spelled " + Quoted(from) : Quoted(from) + " twice") +
                         ": give the spelling of the one to rename";
        return result;
      }
      for (model::RosterRecord* record : renamed) record->entry.name = name;
      update.Bind(1, held->id).BindBytes(2, EncodeRoster(*held->records)).Run();
    }
    if (split) {
      for (Statement* statement : {&give, &next})
        statement->Bind(1, className).Bind(2, int64_t{SexNumber(s)}).BindBytes(3, toKey).Run();
    } else {
      renumber.Bind(1, className).Bind(2, int64_t{SexNumber(s)}).BindBytes(3, fromKey).BindBytes(4, toKey).Run();
    }
  }
  if (result.sessions.empty()) {
    result.refused = "no session of " + Chosen(className, sex, std::nullopt) + " holds " + Quoted(from);
    return result;
  }
  Finish(transaction, dryRun);
  return result;
}

}  // namespace history

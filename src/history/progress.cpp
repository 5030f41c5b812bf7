#include "history/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>

#include "bodyfat/composition.h"
#include "format/number_text.h"
#include "history/names.h"
#include "history/roster_blob.h"
#include "history/store.h"

namespace history {

using model::StudentEntry;

namespace {

// " WHERE class IN (?1, ...)" for the classes asked for; nothing when all are.
std::string ClassesWhere(const ProgressQuery& query, int first) {
  if (query.classes.empty()) return "";
  std::string where = " AND class IN (";
  for (size_t i = 0; i < query.classes.size(); ++i)
    where += (i ? ", ?" : "?") + std::to_string(static_cast<size_t>(first) + i);
  return where + ")";
}

void BindClasses(Statement& s, const ProgressQuery& query, int first) {
  for (size_t i = 0; i < query.classes.size(); ++i) s.Bind(first + static_cast<int>(i), query.classes[i]);
}

int Hundredths(float composition) { return static_cast<int>(std::lround(static_cast<double>(composition) * 100)); }

std::string_view TrimmedName(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  return name.substr(0, end);
}

// A student's session as held, until the student's class and sex are all read.
struct HeldRow {
  size_t date = 0;  // into the group's dates
  std::array<float, model::kMeasurementCount> values = {};  // as model::AllFields
  std::optional<float> composition;
};

struct HeldStudent {
  std::string key;
  std::string name;       // from the session added first (the lowest id) that holds the student
  int64_t nameSession = 0;
  std::vector<HeldRow> rows;  // in date order, as the sessions are read
  std::string order;          // what the students are sorted by
};

// The students of one class and sex, matched across its sessions by name key.
class Group {
 public:
  // `keys` are the records' match keys.
  void Add(int64_t session, std::string date, const std::vector<model::RosterRecord>& records,
           std::vector<std::string>& keys, const std::optional<std::string>& onlyKey) {
    const size_t at = dates_.size();
    dates_.push_back(std::move(date));
    for (size_t i = 0; i < records.size(); ++i) {
      const model::RosterRecord& record = records[i];
      std::string& key = keys[i];
      if (onlyKey && key != *onlyKey) continue;
      auto [slot, fresh] = index_.try_emplace(key, students_.size());
      if (fresh) students_.push_back({std::move(key), record.entry.name, session, {}, {}});
      HeldStudent& student = students_[slot->second];
      if (session < student.nameSession) student.name = record.entry.name, student.nameSession = session;
      HeldRow& row = student.rows.emplace_back();
      row.date = at;
      for (size_t c = 0; c < row.values.size(); ++c) row.values[c] = record.entry.*model::AllFields()[c].member;
      row.composition = record.composition;
    }
  }

  // Every student by name key (or the query's order), each one's rows in date order with their
  // changes; then empty. `numbers` are the class and sex's students' numbers by match key.
  void Emit(const std::string& className, model::Sex sex, const ProgressQuery& query,
            const std::unordered_map<std::string, int64_t>& numbers,
            const std::function<void(const ProgressRow&)>& row) {
    std::vector<HeldStudent*> order;
    order.reserve(students_.size());
    for (HeldStudent& student : students_) {
      if (query.order) student.order = query.order(className, sex, student.key);
      order.push_back(&student);
    }
    if (query.order) {
      std::sort(order.begin(), order.end(), [](const HeldStudent* a, const HeldStudent* b) { return a->order < b->order; });
    } else {
      std::sort(order.begin(), order.end(), [](const HeldStudent* a, const HeldStudent* b) { return a->key < b->key; });
    }
    ProgressRow r;
    r.className = className;
    r.sex = sex;
    for (const HeldStudent* student : order) {
      const auto number = numbers.find(student->key);
      r.student = number == numbers.end() ? 0 : number->second;
      r.name = TrimmedName(student->name);
      std::optional<int> previous;  // the last session's composition, when it was in range
      std::optional<int> first;     // the first session's, when it was in range
      for (size_t i = 0; i < student->rows.size(); ++i) {
        const HeldRow& held = student->rows[i];
        r.first = i == 0;
        r.date = dates_[held.date];
        for (size_t c = 0; c < held.values.size(); ++c) r.entry.*model::AllFields()[c].member = held.values[c];
        r.composition = held.composition;
        r.entry.composition = r.composition.value_or(0);
        r.inRange = r.composition && bodyfat::EntryInRange(sex, r.entry);
        const std::optional<int> now = r.inRange ? std::optional(Hundredths(*r.composition)) : std::nullopt;
        if (i == 0) first = now;
        r.change = i > 0 && now && previous ? std::optional(*now - *previous) : std::nullopt;
        r.sinceFirst = i > 0 && now && first ? std::optional(*now - *first) : std::nullopt;
        previous = now;
        row(r);
      }
    }
    dates_.clear();
    index_.clear();
    students_.clear();
  }

 private:
  std::vector<std::string> dates_;
  std::unordered_map<std::string, size_t> index_;
  std::vector<HeldStudent> students_;
};

}  // namespace

// One class and sex at a time: its sessions come in date order from the sessions' unique index,
// and only its students are held while they are matched.
void ForEachProgressRow(Database& db, const ProgressQuery& query, const std::function<void(const ProgressRow&)>& row,
                        const std::function<void(const SessionDamaged&)>& damaged) {
  const ReadTransaction snapshot(db);
  const std::optional<std::string> onlyKey = query.student ? std::optional(MatchKey(*query.student)) : std::nullopt;
  Statement s(db, ("SELECT id, class, sex, date, roster FROM sessions WHERE 1" + ClassesWhere(query, 1) +
                   " ORDER BY class, sex, date")
                      .c_str());
  BindClasses(s, query, 1);
  Group group;
  std::string className;
  int64_t sex = 0;
  bool any = false;
  std::vector<model::RosterRecord> records;
  std::vector<std::string> keys;
  const auto emit = [&] {
    const model::Sex heldSex = SexOfNumber(sex);
    group.Emit(className, heldSex, query, StudentNumbers(db, className, heldSex), row);
  };
  while (s.Step()) {
    const SessionRow held{s.View(1), s.Int(2), s.View(3), s.View(4)};
    try {
      ReadSession(held, records, keys);
    } catch (const SessionDamaged& e) {
      if (!damaged) throw;
      damaged(e);
      continue;
    }
    if (!any || held.className != className || held.sex != sex) {
      if (any) emit();
      className = held.className;
      sex = held.sex;
      any = true;
    }
    group.Add(s.Int(0), std::string(held.date), records, keys, onlyKey);
  }
  if (any) emit();
}

model::ProgressRows ProgressRowsOf(Database& db, ProgressQuery query, std::function<void(const SessionDamaged&)> damaged) {
  return [&db, query = std::move(query), damaged = std::move(damaged)](const std::function<void(const ProgressRow&)>& row) {
    ForEachProgressRow(db, query, row, damaged);
  };
}

std::vector<SessionDamaged> DamagedSessions(Database& db, const ProgressQuery& query) {
  const ReadTransaction snapshot(db);
  Statement s(db, ("SELECT class, sex, date, roster FROM sessions WHERE 1" + ClassesWhere(query, 1) +
                   " ORDER BY class, sex, date")
                      .c_str());
  BindClasses(s, query, 1);
  std::vector<SessionDamaged> found;
  std::vector<model::RosterRecord> records;
  std::vector<std::string> keys;
  while (s.Step()) {
    try {
      ReadSession({s.View(0), s.Int(1), s.View(2), s.View(3)}, records, keys);
    } catch (const SessionDamaged& e) {
      found.push_back(e);
    }
  }
  return found;
}

std::function<bool(const ProgressRow&)> ChosenBy(const ProgressQuery& query) {
  const std::optional<std::string> onlyKey = query.student ? std::optional(MatchKey(*query.student)) : std::nullopt;
  return [classes = query.classes, onlyKey](const ProgressRow& row) {
    return (classes.empty() || std::find(classes.begin(), classes.end(), row.className) != classes.end()) &&
           (!onlyKey || MatchKey(row.name) == *onlyKey);
  };
}

std::vector<model::Sex> SexesPresent(Database& db, const ProgressQuery& query) {
  const ReadTransaction snapshot(db);
  const std::optional<std::string> onlyKey = query.student ? std::optional(MatchKey(*query.student)) : std::nullopt;
  // Sessions are read until one holds a student chosen: mostly the first.
  Statement s(db, ("SELECT class, sex, date, roster FROM sessions WHERE sex = ?1" + ClassesWhere(query, 2)).c_str());
  std::vector<model::Sex> sexes;
  std::vector<model::RosterRecord> records;
  std::vector<std::string> keys;
  for (const model::Sex sex : model::kSexes) {
    s.Bind(1, int64_t{SexNumber(sex)});
    BindClasses(s, query, 2);
    bool found = false;
    while (!found && s.Step()) {
      ReadSession({s.View(0), s.Int(1), s.View(2), s.View(3)}, records, keys);
      found = std::any_of(keys.begin(), keys.end(), [&](const std::string& key) { return !onlyKey || key == *onlyKey; });
    }
    if (found) sexes.push_back(sex);
    s.Reset();
  }
  return sexes;
}

}  // namespace history

#include "history/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>

#include "bodyfat/composition.h"
#include "console/format/number_text.h"
#include "history/names.h"
#include "history/store.h"

namespace history {

using model::StudentEntry;

namespace {

// "?3, ?4, ..." for the classes asked for, after the student's ?2 (?1 is free for the caller).
std::string Where(const ProgressQuery& query, const char* classColumn, const char* keyColumn) {
  std::string where = " WHERE 1";
  if (!query.classes.empty()) {
    where += std::string(" AND ") + classColumn + " IN (";
    for (size_t i = 0; i < query.classes.size(); ++i) where += (i ? ", ?" : "?") + std::to_string(i + 3);
    where += ")";
  }
  if (query.student) where += std::string(" AND ") + keyColumn + " = ?2";
  return where;
}

void BindQuery(Statement& s, const ProgressQuery& query) {
  if (query.student) s.BindBytes(2, MatchKey(*query.student));
  for (size_t i = 0; i < query.classes.size(); ++i) s.Bind(static_cast<int>(i) + 3, query.classes[i]);
}

int Hundredths(float composition) { return static_cast<int>(std::lround(static_cast<double>(composition) * 100)); }

std::string_view TrimmedName(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  return name.substr(0, end);
}

constexpr float StudentEntry::*kColumns[] = {&StudentEntry::abdomen, &StudentEntry::neck,    &StudentEntry::height,
                                             &StudentEntry::weight,  &StudentEntry::hips,    &StudentEntry::forearm,
                                             &StudentEntry::wrist};

struct SessionDate {
  std::string text;
  int rank = 0;  // the date's place among all sessions' dates: compared instead of the text
};

// A measurements row as held, until its student's rows are put in date order.
struct HeldRow {
  const SessionDate* date = nullptr;
  float values[std::size(kColumns)] = {};
  std::optional<float> composition;
};

// One student's rows, put in date order, given their changes and handed on in `r`, whose
// student cells are already set.
void EmitStudent(std::vector<HeldRow>& rows, ProgressRow& r, const std::function<void(const ProgressRow&)>& row) {
  std::sort(rows.begin(), rows.end(), [](const HeldRow& a, const HeldRow& b) { return a.date->rank < b.date->rank; });
  std::optional<int> previous;  // the last session's composition, when it was in range
  std::optional<int> first;     // the first session's, when it was in range
  for (size_t i = 0; i < rows.size(); ++i) {
    const HeldRow& held = rows[i];
    r.date = held.date->text;
    for (size_t c = 0; c < std::size(kColumns); ++c) r.entry.*kColumns[c] = held.values[c];
    r.composition = held.composition;
    r.entry.composition = r.composition.value_or(0);
    r.inRange = r.composition && bodyfat::CompositionInRange(*r.composition);
    const std::optional<int> now = r.inRange ? std::optional(Hundredths(*r.composition)) : std::nullopt;
    if (i == 0) first = now;
    r.change = i > 0 && now && previous ? std::optional(*now - *previous) : std::nullopt;
    r.sinceFirst = i > 0 && now && first ? std::optional(*now - *first) : std::nullopt;
    previous = now;
    row(r);
  }
  rows.clear();
}

}  // namespace

void ForEachProgressRow(Database& db, const ProgressQuery& query, const std::function<void(const ProgressRow&)>& row) {
  const ReadTransaction snapshot(db);
  // Sessions are few: their dates are looked up here rather than joined for every row, and
  // ranked once so that a student's rows are sorted by a number.
  std::unordered_map<int64_t, SessionDate> dates;
  int rank = 0;
  std::string last;
  for (Statement s(db, "SELECT id, date FROM sessions ORDER BY date"); s.Step();) {
    if (rank == 0 || s.View(1) != last) ++rank, last = s.View(1);
    dates.emplace(s.Int(0), SessionDate{last, rank});
  }
  const SessionDate noDate;  // a row whose session is gone sorts first with no date, as it always has
  // Students in the order of their unique index, each one's rows together: nothing is sorted
  // but a student's own few sessions. The rows' walk reads only that index (the student's id is
  // in it); each student's own cells come once from a second walk in the same order.
  const std::string where = Where(query, "st.class", "st.match_key");
  const std::string order = " ORDER BY st.class, st.sex, st.match_key";
  Statement s(db, ("SELECT st.id, m.session_id, m.abdomen, m.neck, m.height, m.weight, m.hips, m.forearm, m.wrist, "
                   "m.composition FROM students st CROSS JOIN measurements m ON m.student_id = st.id" +
                   where + order)
                      .c_str());
  Statement students(db, ("SELECT st.id, st.class, st.sex, st.name FROM students st" + where + order).c_str());
  BindQuery(s, query);
  BindQuery(students, query);
  std::vector<HeldRow> rows;
  ProgressRow r;
  sqlite3_stmt* const raw = s.handle();
  while (s.Step()) {
    const int64_t student = sqlite3_column_int64(raw, 0);
    if (student != r.student) {
      EmitStudent(rows, r, row);
      // Students without rows are passed over; every student with rows is met on the way.
      do {
        if (!students.Step()) db.Fail(SQLITE_CORRUPT);
      } while (students.Int(0) != student);
      r.className = students.View(1);
      r.sex = SexOfNumber(students.Int(2));
      r.student = student;
      r.name = TrimmedName(students.View(3));
    }
    HeldRow& held = rows.emplace_back();
    const auto date = dates.find(sqlite3_column_int64(raw, 1));
    held.date = date == dates.end() ? &noDate : &date->second;
    for (size_t c = 0; c < std::size(kColumns); ++c)
      held.values[c] = static_cast<float>(sqlite3_column_double(raw, static_cast<int>(c) + 2));
    if (sqlite3_column_type(raw, 9) != SQLITE_NULL) held.composition = static_cast<float>(sqlite3_column_double(raw, 9));
  }
  EmitStudent(rows, r, row);
}

std::vector<model::Sex> SexesPresent(Database& db, const ProgressQuery& query) {
  // One student with a row is enough: the walk stops at the first, where a DISTINCT over all
  // students would look up every one's rows.
  const std::string sql = "SELECT 1 FROM students st" + Where(query, "st.class", "st.match_key") +
                          " AND st.sex = ?1 AND EXISTS (SELECT 1 FROM measurements m WHERE m.student_id = st.id) LIMIT 1";
  Statement s(db, sql.c_str());
  std::vector<model::Sex> sexes;
  for (const model::Sex sex : {model::Sex::male, model::Sex::female}) {
    BindQuery(s, query);
    s.Bind(1, int64_t{SexNumber(sex)});
    if (s.Step()) sexes.push_back(sex);
    s.Reset();
  }
  return sexes;
}

namespace {

char* PutDigits(char* at, unsigned long value) {
  char reversed[20];
  int count = 0;
  do reversed[count++] = static_cast<char>('0' + value % 10);
  while ((value /= 10) != 0);
  while (count > 0) *at++ = reversed[--count];
  return at;
}

}  // namespace

char* WriteQuickRecordNumber(char* at, float value) {
  const double quarters = static_cast<double>(value) * 4;  // exact
  // Below a million hundredths the value has at most six digits: its shortest seven-digit
  // text is the hundredths themselves whenever they give back the same single.
  if (!(std::fabs(quarters) < 4e4)) return nullptr;
  long n;
  if (const long q = static_cast<long>(quarters); static_cast<double>(q) == quarters) {
    n = q * 25;  // a whole number of quarters is its hundredths exactly: nothing to check
  } else {
    const double scaled = static_cast<double>(value) * 100;
    // Half away from zero as lround, without its call; the check is what proves the digits.
    n = static_cast<long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (static_cast<float>(static_cast<double>(n) / 100) != value) return nullptr;
  }
  if (n == 0) {
    *at++ = '0';
    return at;
  }
  if (n < 0) {
    *at++ = '-';
    n = -n;
  }
  // No zero before the point, as the record has it: ".5".
  if (n >= 100) at = PutDigits(at, static_cast<unsigned long>(n / 100));
  if (const long cents = n % 100; cents != 0) {
    *at++ = '.';
    *at++ = static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) *at++ = static_cast<char>('0' + cents % 10);
  }
  return at;
}

void AppendRecordNumber(std::string& out, float value) {
  char text[kQuickNumberRoom];
  if (const char* end = WriteQuickRecordNumber(text, value)) out.append(text, static_cast<size_t>(end - text));
  else out += console::RecordNumberText(console::Value(value));
}

char* WriteChangeText(char* at, int hundredths) {
  if (hundredths != 0) *at++ = hundredths > 0 ? '+' : '-';
  const unsigned long magnitude = static_cast<unsigned long>(std::labs(hundredths));
  at = PutDigits(at, magnitude / 100);
  *at++ = '.';
  *at++ = static_cast<char>('0' + magnitude / 10 % 10);
  *at++ = static_cast<char>('0' + magnitude % 10);
  return at;
}

void AppendChangeText(std::string& out, int hundredths) {
  char text[kQuickNumberRoom];
  out.append(text, static_cast<size_t>(WriteChangeText(text, hundredths) - text));
}

std::string ChangeText(int hundredths) {
  std::string text;
  AppendChangeText(text, hundredths);
  return text;
}

}  // namespace history

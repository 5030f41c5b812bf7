#include "history/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "bodyfat/composition.h"
#include "console/format/number_text.h"
#include "history/names.h"
#include "history/store.h"

namespace history {

using model::StudentEntry;

namespace {

// "?3, ?4, ..." for the classes asked for, after the student's ?2.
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

std::string TrimmedName(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  return std::string(name.substr(0, end));
}

}  // namespace

namespace {

constexpr float StudentEntry::*kColumns[] = {&StudentEntry::abdomen, &StudentEntry::neck,    &StudentEntry::height,
                                             &StudentEntry::weight,  &StudentEntry::hips,    &StudentEntry::forearm,
                                             &StudentEntry::wrist};

// One student's rows, put in date order, given their changes and handed on.
void EmitStudent(std::vector<ProgressRow>& rows, const std::function<void(const ProgressRow&)>& row) {
  std::sort(rows.begin(), rows.end(), [](const ProgressRow& a, const ProgressRow& b) { return a.date < b.date; });
  std::optional<int> previous;  // the last session's composition, when it was in range
  std::optional<int> first;     // the first session's, when it was in range
  for (size_t i = 0; i < rows.size(); ++i) {
    ProgressRow& r = rows[i];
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
  // Sessions are few: their dates are looked up here rather than joined for every row.
  std::unordered_map<int64_t, std::string> dates;
  for (Statement s(db, "SELECT id, date FROM sessions"); s.Step();) dates.emplace(s.Int(0), s.Text(1));
  // Students in the order of their unique index, each one's rows together: nothing is sorted
  // but a student's own few sessions.
  const std::string sql =
      "SELECT st.class, st.sex, st.id, st.name, m.session_id, m.abdomen, m.neck, m.height, m.weight, m.hips, "
      "m.forearm, m.wrist, m.composition FROM students st CROSS JOIN measurements m ON m.student_id = st.id" +
      Where(query, "st.class", "st.match_key") + " ORDER BY st.class, st.sex, st.match_key";
  Statement s(db, sql.c_str());
  BindQuery(s, query);
  std::vector<ProgressRow> rows;
  ProgressRow r;
  while (s.Step()) {
    const int64_t student = s.Int(2);
    if (student != r.student) {
      EmitStudent(rows, row);
      r.className = s.Text(0);
      r.sex = SexOfNumber(s.Int(1));
      r.student = student;
      r.name = TrimmedName(s.View(3));
    }
    r.date = dates[s.Int(4)];
    for (size_t c = 0; c < std::size(kColumns); ++c) r.entry.*kColumns[c] = static_cast<float>(s.Real(static_cast<int>(c) + 5));
    r.composition = s.IsNull(12) ? std::nullopt : std::optional(static_cast<float>(s.Real(12)));
    r.entry.composition = r.composition.value_or(0);
    r.inRange = r.composition && bodyfat::CompositionInRange(*r.composition);
    rows.push_back(r);
  }
  EmitStudent(rows, row);
}

std::vector<model::Sex> SexesPresent(Database& db, const ProgressQuery& query) {
  const std::string sql = "SELECT DISTINCT st.sex FROM students st" + Where(query, "st.class", "st.match_key") +
                          " AND EXISTS (SELECT 1 FROM measurements m WHERE m.student_id = st.id) ORDER BY st.sex";
  Statement s(db, sql.c_str());
  BindQuery(s, query);
  std::vector<model::Sex> sexes;
  while (s.Step()) sexes.push_back(SexOfNumber(s.Int(0)));
  return sexes;
}

void AppendRecordNumber(std::string& out, float value) {
  const double scaled = static_cast<double>(value) * 100;
  // Below a million hundredths the value has at most six digits: its shortest seven-digit
  // text is the hundredths themselves whenever they give back the same single.
  if (std::fabs(scaled) < 1e6) {
    const long n = std::lround(scaled);
    if (static_cast<float>(static_cast<double>(n) / 100) == value) {
      if (n == 0) {
        out += '0';
        return;
      }
      if (n < 0) out += '-';
      const long magnitude = std::labs(n);
      if (magnitude >= 100) out += std::to_string(magnitude / 100);
      const long cents = magnitude % 100;
      if (cents != 0) {
        out += '.';
        out += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
      }
      return;
    }
  }
  out += console::RecordNumberText(console::Value(value));
}

std::string ChangeText(int hundredths) {
  const int magnitude = std::abs(hundredths);
  std::string text = hundredths > 0 ? "+" : hundredths < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  text += '.';
  text += static_cast<char>('0' + magnitude % 100 / 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

}  // namespace history

#include "history/progress.h"

#include <cmath>
#include <cstdio>

#include "bodyfat/composition.h"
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

void ForEachProgressRow(Database& db, const ProgressQuery& query, const std::function<void(const ProgressRow&)>& row) {
  const std::string sql =
      "SELECT st.class, st.sex, st.id, st.name, se.date, m.abdomen, m.neck, m.height, m.weight, m.hips, "
      "m.forearm, m.wrist, m.composition FROM students st "
      "JOIN measurements m ON m.student_id = st.id JOIN sessions se ON se.id = m.session_id" +
      Where(query, "st.class", "st.match_key") + " ORDER BY st.class, st.sex, st.match_key, se.date";
  Statement s(db, sql.c_str());
  BindQuery(s, query);
  ProgressRow r;
  std::optional<int> previous;  // the last session's composition, when it was in range
  std::optional<int> first;     // the first session's, when it was in range
  constexpr float StudentEntry::*kColumns[] = {&StudentEntry::abdomen, &StudentEntry::neck,    &StudentEntry::height,
                                               &StudentEntry::weight,  &StudentEntry::hips,    &StudentEntry::forearm,
                                               &StudentEntry::wrist};
  while (s.Step()) {
    const int64_t student = s.Int(2);
    const bool firstSession = student != r.student;
    if (firstSession) {
      r.className = s.Text(0);
      r.sex = SexOfNumber(s.Int(1));
      r.student = student;
      r.name = TrimmedName(s.View(3));
    }
    r.date = s.Text(4);
    for (size_t c = 0; c < std::size(kColumns); ++c) r.entry.*kColumns[c] = static_cast<float>(s.Real(static_cast<int>(c) + 5));
    r.composition = s.IsNull(12) ? std::nullopt : std::optional(static_cast<float>(s.Real(12)));
    r.entry.composition = r.composition.value_or(0);
    r.inRange = r.composition && bodyfat::CompositionInRange(*r.composition);
    const std::optional<int> now = r.inRange ? std::optional(Hundredths(*r.composition)) : std::nullopt;
    if (firstSession) {
      first = now;
      previous = now;
      r.change = r.sinceFirst = std::nullopt;
    } else {
      r.change = now && previous ? std::optional(*now - *previous) : std::nullopt;
      r.sinceFirst = now && first ? std::optional(*now - *first) : std::nullopt;
      previous = now;
    }
    row(r);
  }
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

std::string ChangeText(int hundredths) {
  char text[24];
  const int whole = std::abs(hundredths) / 100;
  const int part = std::abs(hundredths) % 100;
  std::snprintf(text, sizeof text, "%s%d.%02d", hundredths > 0 ? "+" : hundredths < 0 ? "-" : "", whole, part);
  return text;
}

}  // namespace history

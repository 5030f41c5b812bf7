// The progress report's CSV over a generated history of many classes and sessions, against the
// plain way of making it: one query joined with the sessions and sorted by SQL, every number
// through the general conversion, the sexes shown found by DISTINCT.
#include "history/progress_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bodyfat/composition.h"
#include "console/format/number_text.h"
#include "history/names.h"
#include "history/store.h"
#include "history_fixture.h"
#include "report/csv_report.h"

namespace history {
namespace {

using model::Field;
using model::Sex;

std::string General(double stored) { return console::RecordNumberText(console::Value(static_cast<float>(stored))); }

std::string Change(long hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%ld.%02ld", hundredths > 0 ? "+" : hundredths < 0 ? "-" : "",
                std::labs(hundredths) / 100, std::labs(hundredths) % 100);
  return text;
}

std::string Where(const ProgressQuery& query) {
  std::string where = " WHERE 1";
  if (!query.classes.empty()) {
    where += " AND st.class IN (";
    for (size_t i = 0; i < query.classes.size(); ++i) where += (i ? ", ?" : "?") + std::to_string(i + 2);
    where += ")";
  }
  if (query.student) where += " AND st.match_key = ?1";
  return where;
}

void Bind(Statement& s, const ProgressQuery& query) {
  if (query.student) s.BindBytes(1, MatchKey(*query.student));
  for (size_t i = 0; i < query.classes.size(); ++i) s.Bind(static_cast<int>(i) + 2, query.classes[i]);
}

std::string PlainCsv(Database& db, const ProgressQuery& query) {
  std::vector<Sex> sexes;
  {
    Statement s(db, ("SELECT DISTINCT st.sex FROM students st" + Where(query) +
                     " AND EXISTS (SELECT 1 FROM measurements m WHERE m.student_id = st.id) ORDER BY st.sex")
                        .c_str());
    Bind(s, query);
    while (s.Step()) sexes.push_back(SexOfNumber(s.Int(0)));
  }
  const std::vector<Field> columns = report::MeasurementColumns(sexes);
  std::string csv = "class,sex,student,date";
  for (const Field& field : columns) csv += "," + std::string(field.name);
  csv += ",composition,change,change_since_first,in_range\n";
  Statement s(db, ("SELECT st.id, st.class, st.sex, st.name, se.date, m.abdomen, m.neck, m.height, m.weight, m.hips, "
                   "m.forearm, m.wrist, m.composition FROM students st JOIN measurements m ON m.student_id = st.id "
                   "JOIN sessions se ON se.id = m.session_id" +
                   Where(query) + " ORDER BY st.class, st.sex, st.match_key, se.date")
                      .c_str());
  Bind(s, query);
  constexpr float model::StudentEntry::*kStored[] = {
      &model::StudentEntry::abdomen, &model::StudentEntry::neck,    &model::StudentEntry::height,
      &model::StudentEntry::weight,  &model::StudentEntry::hips,    &model::StudentEntry::forearm,
      &model::StudentEntry::wrist};
  int64_t student = -1;
  bool firstRow = true;
  std::optional<long> previous, first;
  while (s.Step()) {
    if (s.Int(0) != student) student = s.Int(0), firstRow = true;
    const Sex sex = SexOfNumber(s.Int(2));
    std::string name = s.Text(3);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    report::AppendCsvText(csv, s.Text(1), report::TextOrigin::host);
    csv += sex == Sex::male ? ",male," : ",female,";
    report::AppendCsvText(csv, name, report::TextOrigin::roster);
    csv += "," + s.Text(4);
    for (const Field& field : columns) {
      csv += ',';
      for (const Field& own : model::ConstantsFor(sex).fields) {
        if (own.member != field.member) continue;
        for (size_t c = 0; c < std::size(kStored); ++c) {
          if (kStored[c] == field.member) csv += General(s.Real(static_cast<int>(c) + 5));
        }
      }
    }
    const bool has = !s.IsNull(12);
    const float composition = static_cast<float>(s.Real(12));
    const bool inRange = has && bodyfat::CompositionInRange(composition);
    const std::optional<long> now =
        inRange ? std::optional(std::lround(static_cast<double>(composition) * 100)) : std::nullopt;
    if (firstRow) first = now;
    csv += "," + (has ? General(s.Real(12)) : "");
    csv += "," + (!firstRow && now && previous ? Change(*now - *previous) : "");
    csv += "," + (!firstRow && now && first ? Change(*now - *first) : "");
    csv += inRange ? ",yes\n" : ",no\n";
    previous = now;
    firstRow = false;
  }
  return csv;
}

std::string Csv(Database& db, const ProgressQuery& query) {
  std::ostringstream out;
  WriteProgressCsv(db, query, out);
  return out.str();
}

// Where two reports first differ: the line number and both lines, rather than a megabyte of text.
std::string FirstDifference(const std::string& got, const std::string& want) {
  size_t at = 0, line = 1;
  while (at < got.size() && at < want.size() && got[at] == want[at]) {
    if (got[at] == '\n') ++line;
    ++at;
  }
  if (at == got.size() && at == want.size()) return "";
  const auto lineOf = [&](const std::string& text) {
    const size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::string::npos || at == 0 ? 0 : start + 1;
    return text.substr(from, text.find('\n', from) - from);
  };
  return "line " + std::to_string(line) + ":\n  got  " + lineOf(got) + "\n  want " + lineOf(want);
}

class ProgressCsvTest : public ::testing::Test {
 protected:
  static constexpr int kClasses = 44, kDays = 6, kStudents = 100;

  // Classes of both sexes measured on six days added out of date order, students missing from
  // some sessions and named in other cases on others, values off the quarter grid (compositions
  // out of range), a class of odd values inserted straight, and students with no rows.
  void SetUp() override {
    Database db(path_);
    Transaction t(db);
    Store store(db);
    const int kDayOrder[kDays] = {3, 0, 5, 1, 4, 2};
    for (const int day : kDayOrder) {
      for (int c = 0; c < kClasses; ++c) {
        const bool male = c % 4 != 3;
        std::string bytes;
        for (int i = 0; i < kStudents; ++i) {
          if ((i + day + c) % 7 == 0) continue;
          const int k = i * 7 + day * 3 + c;
          char line[160];
          const char* name = i == 5 ? "\"M\x81LLER ANN\"" : day % 2 == 0 ? "\"STUDENT %d\"" : "\"student %d\"";
          char quotedName[40];
          std::snprintf(quotedName, sizeof quotedName, name, i);
          if (male) {
            const double abdomen = i % 13 == 0 ? 25.1 : 28 + (k % 60) * 0.25;
            std::snprintf(line, sizeof line, "%s,%g,%g,%g\r\n", quotedName, abdomen, 13 + (k % 12) * 0.25,
                          60 + (k % 30) * 0.25);
          } else {
            std::snprintf(line, sizeof line, "%s,%d,%g,%g,%g,%g,%g\r\n", quotedName, 100 + k % 60,
                          34 + (k % 20) * 0.25, 58 + (k % 16) * 0.25, 9 + (k % 8) * 0.25, 12 + (k % 8) * 0.25,
                          5.5 + (k % 6) * 0.25);
          }
          bytes += line;
        }
        const std::string className = c == 1 ? "PE \"1\", GYM" : "PE" + std::to_string(c);
        const Sex sex = male ? Sex::male : Sex::female;
        const std::string date = "2026-0" + std::to_string(day + 1) + "-15";
        store.Add({className, sex, date}, history_testing::Read(bytes, sex), false);
      }
    }
    // Values the roster reader would not give: past the quick numbers' range, between their
    // hundredths, negative, no composition.
    db.Exec("INSERT INTO sessions(class, sex, date) VALUES ('ODD', 0, '2026-02-01'), ('ODD', 0, '2026-01-01')");
    Statement student(db, "INSERT INTO students(class, sex, match_key, name) VALUES (?1, ?2, ?3, ?3)");
    Statement row(db,
                  "INSERT INTO measurements SELECT se.id, ?1, 1, ?2, ?3, ?4, 0, 0, 0, 0, ?5 FROM sessions se "
                  "WHERE se.class = 'ODD' AND se.date = ?6");
    const struct {
      const char* name;
      float abdomen, neck, height;
      std::optional<float> composition;
      const char* date;
    } kOdd[] = {
        {"A", 123456.8f, 9999.99f, 10000.25f, 14.123f, "2026-02-01"},
        {"A", -0.5f, 1e-7f, 0.01f, std::nullopt, "2026-01-01"},
        {"B", 33.3333f, -9999.75f, 1e10f, 1e10f, "2026-02-01"},
        {"B", 0.005f, -0.f, 70.f, 12.5f, "2026-01-01"},
    };
    for (const auto& odd : kOdd) {
      if (odd.date == std::string("2026-02-01"))
        student.Bind(1, std::string("ODD")).Bind(2, int64_t{0}).BindBytes(3, odd.name).Run();
      Statement find(db, "SELECT id FROM students WHERE class = 'ODD' AND match_key = ?1");
      find.BindBytes(1, odd.name);
      ASSERT_TRUE(find.Step());
      row.Bind(1, find.Int(0)).Bind(2, double{odd.abdomen}).Bind(3, double{odd.neck}).Bind(4, double{odd.height});
      if (odd.composition) row.Bind(5, double{*odd.composition});
      else row.BindNull(5);
      row.Bind(6, std::string(odd.date)).Run();
    }
    // No rows: a female in ODD (no female columns for ODD alone) and a student between two with
    // rows in the index's order.
    student.Bind(1, std::string("ODD")).Bind(2, int64_t{1}).BindBytes(3, std::string("C")).Run();
    student.Bind(1, std::string("PE0")).Bind(2, int64_t{0}).BindBytes(3, std::string("STUDENT 10A")).Run();
    t.Commit();
  }

  testing_support::TempDir dir_;
  std::string path_ = (dir_.path() / "h.db").string();
};

TEST_F(ProgressCsvTest, EveryChoiceOfRowsIsWhatThePlainWayGives) {
  Database db(path_);
  const ProgressQuery kQueries[] = {
      {},
      {{"ODD"}, std::nullopt},
      {{"PE3", "ODD", "PE \"1\", GYM"}, std::nullopt},
      {{}, std::string("student 5")},
      {{}, std::string("m\x81ller ann")},
      {{"PE7"}, std::string("STUDENT 12")},
      {{"NONE"}, std::nullopt},
  };
  for (const ProgressQuery& query : kQueries) {
    const std::string label = (query.classes.empty() ? "all" : query.classes.front()) + " / " +
                              query.student.value_or("everyone");
    const std::string want = PlainCsv(db, query);
    const std::string got = Csv(db, query);
    EXPECT_EQ(FirstDifference(got, want), "") << label;
    EXPECT_EQ(got.size(), want.size()) << label;
  }
  // The whole history is more than one of the writer's blocks, and holds every kind of row: both
  // sexes, in range and out, no composition, numbers that need the general conversion.
  const std::string all = Csv(db, {});
  EXPECT_GT(all.size(), size_t{1} << 20);
  for (const std::string& cell : {std::string(",female,"), std::string(",yes\n"), std::string(",no\n"),
                                  std::string(",,,,no\n"), "," + General(123456.8f) + ",", "," + General(1e10f) + ","})
    EXPECT_NE(all.find(cell), std::string::npos) << cell;
}

// A caller that holds a transaction already gets the same report from within it.
TEST_F(ProgressCsvTest, InsideAnOpenTransactionTheReportIsTheSame) {
  Database db(path_);
  const std::string outside = Csv(db, {{"PE2", "ODD"}, std::nullopt});
  Transaction t(db);
  EXPECT_EQ(Csv(db, {{"PE2", "ODD"}, std::nullopt}), outside);
}

}  // namespace
}  // namespace history

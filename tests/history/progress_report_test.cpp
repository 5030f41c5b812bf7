// The progress report's CSV over a generated history of many classes and sessions, against the
// plain way of making it: every student-session decoded, chosen and sorted as one list, every
// number through the general conversion, the sexes shown found among the rows chosen.
#include "history/progress.h"
#include "report/progress_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bodyfat/composition.h"
#include "format/error.h"
#include "format/number_text.h"
#include "history/held_records.h"
#include "history/names.h"
#include "history/roster_blob.h"
#include "history/store.h"
#include "history_fixture.h"
#include "report/csv_report.h"

namespace history {
namespace {

using model::Field;
using model::Sex;

std::string General(double stored) { return format::RecordNumberText(format::Value(static_cast<float>(stored))); }

std::string Change(long hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%ld.%02ld", hundredths > 0 ? "+" : hundredths < 0 ? "-" : "",
                std::labs(hundredths) / 100, std::labs(hundredths) % 100);
  return text;
}

// Every student-session held, chosen as the query asks, sorted by class, sex, name key and date
// with a plain sort; each student under the name of the first session added that holds them.
std::string PlainCsv(const std::string& path, const ProgressQuery& query) {
  struct Row {
    history_testing::HeldRecord held;
    std::string key;
  };
  std::vector<Row> rows;
  const std::optional<std::string> onlyKey = query.student ? std::optional(MatchKey(*query.student)) : std::nullopt;
  for (history_testing::HeldRecord& held : history_testing::HeldRecords(path)) {
    std::string key = MatchKey(held.record.entry.name);
    if (!query.classes.empty() &&
        std::find(query.classes.begin(), query.classes.end(), held.className) == query.classes.end())
      continue;
    if (onlyKey && key != *onlyKey) continue;
    rows.push_back({std::move(held), std::move(key)});
  }
  const auto student = [](const Row& r) { return std::tie(r.held.className, r.held.sex, r.key); };
  std::map<std::tuple<std::string, int, std::string>, std::pair<int64_t, std::string>> names;
  for (const Row& r : rows) {
    const auto [at, fresh] = names.try_emplace(student(r), r.held.session, r.held.record.entry.name);
    if (!fresh && r.held.session < at->second.first) at->second = {r.held.session, r.held.record.entry.name};
  }
  std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    return std::tie(a.held.className, a.held.sex, a.key, a.held.date) <
           std::tie(b.held.className, b.held.sex, b.key, b.held.date);
  });
  std::vector<Sex> sexes;
  for (const int sex : {0, 1}) {
    if (std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.held.sex == sex; }))
      sexes.push_back(SexOfNumber(sex));
  }
  const std::vector<Field> columns = report::MeasurementColumns(sexes);
  std::string csv = "class,sex,student,date";
  for (const Field& field : columns) csv += "," + std::string(field.name);
  csv += ",composition,change,change_since_first,in_range\n";
  bool firstRow = true;
  std::optional<long> previous, first;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    firstRow = i == 0 || student(rows[i - 1]) != student(r);
    const Sex sex = SexOfNumber(r.held.sex);
    std::string name = names.at(student(r)).second;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The composition held is not what the report shows: the measurements give it again.
    model::StudentEntry entry = r.held.record.entry;
    std::optional<float> composition;
    try {
      composition = bodyfat::ComputeStoredComposition(sex, entry);
    } catch (const format::Error&) {
      entry.composition = 0;
    }
    report::AppendCsvText(csv, r.held.className, report::TextOrigin::host);
    csv += sex == Sex::male ? ",male," : ",female,";
    report::AppendCsvText(csv, name, report::TextOrigin::roster);
    csv += "," + r.held.date;
    for (const Field& field : columns) {
      csv += ',';
      for (const Field& own : model::ConstantsFor(sex).fields) {
        if (own.member == field.member) csv += General(entry.*field.member);
      }
    }
    const bool inRange = composition && bodyfat::EntryInRange(sex, entry);
    const std::optional<long> now =
        inRange ? std::optional(std::lround(static_cast<double>(*composition) * 100)) : std::nullopt;
    if (firstRow) first = now;
    csv += "," + (composition ? General(*composition) : "");
    csv += "," + (!firstRow && now && previous ? Change(*now - *previous) : "");
    csv += "," + (!firstRow && now && first ? Change(*now - *first) : "");
    csv += inRange ? ",yes\n" : ",no\n";
    previous = now;
  }
  return csv;
}

std::string Csv(Database& db, const ProgressQuery& query) {
  std::ostringstream out;
  const ReadTransaction snapshot(db);
  report::WriteProgressCsv(SexesPresent(db, query), ProgressRowsOf(db, query), out);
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
  // out of range), a class of odd values inserted straight, and a session with no students.
  void SetUp() override {
    Database db(path_, Opening::mayCreate);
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
    // hundredths, negative, no composition; held straight.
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
    Statement session(db, "INSERT INTO sessions(class, sex, date, roster) VALUES (?1, ?2, ?3, ?4)");
    for (const char* date : {"2026-02-01", "2026-01-01"}) {
      std::vector<model::RosterRecord> records;
      for (const auto& odd : kOdd) {
        if (odd.date != std::string(date)) continue;
        model::RosterRecord& record = records.emplace_back();
        record.entry.name = odd.name;
        record.entry.abdomen = odd.abdomen;
        record.entry.neck = odd.neck;
        record.entry.height = odd.height;
        record.composition = odd.composition;
      }
      session.Bind(1, std::string("ODD")).Bind(2, int64_t{0}).Bind(3, std::string(date)).BindBytes(4, EncodeRoster(records)).Run();
    }
    // No students: a female session of ODD (no female columns for ODD alone).
    session.Bind(1, std::string("ODD")).Bind(2, int64_t{1}).Bind(3, std::string("2026-02-01")).BindBytes(4, EncodeRoster({})).Run();
    t.Commit();
  }

  testing_support::TempDir dir_;
  std::string path_ = (dir_.path() / "h.db").string();
};

TEST_F(ProgressCsvTest, EveryChoiceOfRowsIsWhatThePlainWayGives) {
  Database db(path_, Opening::mayCreate);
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
    const std::string want = PlainCsv(path_, query);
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
  Database db(path_, Opening::mayCreate);
  const std::string outside = Csv(db, {{"PE2", "ODD"}, std::nullopt});
  Transaction t(db);
  EXPECT_EQ(Csv(db, {{"PE2", "ODD"}, std::nullopt}), outside);
}

}  // namespace
}  // namespace history

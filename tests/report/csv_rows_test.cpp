// CSV rows: those of plain names and short numbers are made in one piece; every row must be what
// the cell-by-cell way (AppendCsvText, AppendRecordSingle) makes of the same student.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "format/number_text.h"
#include "report/csv_report.h"

namespace report {
namespace {

using model::Sex;

// The row as the cells give it one by one.
std::string CellByCell(const CsvColumns& columns, const std::string& file, Sex sex, size_t number,
                       const RosterRecord& record) {
  std::string row;
  if (columns.many) {
    AppendCsvText(row, file, TextOrigin::host);
    row += ',';
  }
  row += std::to_string(number) + ',';
  AppendCsvText(row, record.entry.name, TextOrigin::roster);
  for (const model::Field& column : columns.fields) {
    row += ',';
    for (const model::Field& own : model::ConstantsFor(sex).fields)
      if (own.member == column.member) format::AppendRecordSingle(row, record.entry.*own.member);
  }
  row += ',';
  if (record.composition) format::AppendRecordSingle(row, *record.composition);
  return row + '\n';
}

TEST(CsvRows, ASavedStudentInOneRow) {
  RosterRead read;
  read.sex = Sex::male;
  read.records.push_back({{.name = "SMITH JOHN     ", .abdomen = 32.5f, .neck = 15.25f, .height = 70}, 17.47f});
  std::string out;
  AppendCsvRows(out, CsvColumnsFor({Sex::male, Sex::female}), "A.MAL", read);
  EXPECT_EQ(out, "\"A.MAL\",1,\"SMITH JOHN     \",32.5,15.25,70,,,,,17.47\n");
}

// Names at the edges of the one-piece row (formula starts, quotes, control and PC bytes, the
// length limit), file names short and long, numbers the short way writes and those it does not.
TEST(CsvRows, EveryRowAsTheCellsMakeIt) {
  const std::string names[] = {"SMITH JOHN     ", "", " ", "=SUM(A1)", "+1", "-X", "@X", "A=B", "O\"BRIEN", "\"",
                               "TAB\tIN", "\tLEAD", "\rLEAD", "DEL\x7f", "\x80\xe9\xff", std::string(1, '\0'),
                               std::string(64, 'N'), std::string(65, 'N'), std::string(64, 'N') + "\"",
                               std::string(200, 'W')};
  const float numbers[] = {0.0f,   -0.0f,   0.25f,     70.0f,    15.25f,  99999.75f, 100000.0f, 12345.5f,
                           -32.5f, 0.1f,    17.47f,    -8.76f,   399.99f, 400.01f,   1e10f,     3e38f,
                           std::numeric_limits<float>::infinity(), std::nanf(""), 1e-20f, 9.95f};
  const std::string files[] = {"F.FML", std::string(70, 'D') + ".MAL", "caf\xc3\xa9.FML", "bad\xff.MAL", "=X.MAL"};
  const std::optional<float> compositions[] = {std::nullopt, 17.47f, 1e10f, -0.0f};
  size_t k = 0;
  for (const std::vector<Sex>& sexes : std::vector<std::vector<Sex>>{{Sex::male}, {Sex::female}, {Sex::female, Sex::male}}) {
    const CsvColumns columns = CsvColumnsFor(sexes);
    for (const Sex sex : sexes) {
      for (const std::string& file : files) {
        RosterRead read;
        read.sex = sex;
        for (const std::string& name : names) {
          RosterRecord r{{.name = name}, compositions[k % std::size(compositions)]};
          for (const model::Field& f : model::ConstantsFor(sex).fields) r.entry.*f.member = numbers[k++ % std::size(numbers)];
          read.records.push_back(r);
        }
        std::string out, want;
        AppendCsvRows(out, columns, file, read);
        for (size_t i = 0; i < read.records.size(); ++i) want += CellByCell(columns, file, sex, i + 1, read.records[i]);
        EXPECT_EQ(out, want) << file;
      }
    }
  }
}

}  // namespace
}  // namespace report

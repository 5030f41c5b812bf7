// The CSV reader on what spreadsheets in different locales export.
#include "import/csv.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace import {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct ParseCase {
  const char* what;
  std::string text;
  char separator;
  Rows rows;
  std::vector<int> rowNumbers;
};

TEST(CsvTest, ParsesWhatSpreadsheetsWrite) {
  const std::vector<ParseCase> cases = {
      {"plain, LF", "a,b,c\n1,2,3\n", ',', {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
      {"CR LF and no line end at the end", "a,b\r\n1,2", ',', {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"a lone CR ends a line", "a,b\r1,2\r", ',', {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"byte-order mark dropped", "\xEF\xBB\xBFName,Neck\nX,1\n", ',', {{"Name", "Neck"}, {"X", "1"}}, {1, 2}},
      {"quoted separator and doubled quote", "a,\"b,c\",\"d\"\"e\"\n", ',', {{"a", "b,c", "d\"e"}}, {1}},
      {"empty quoted and empty plain fields", "\"\",,x\n", ',', {{"", "", "x"}}, {1}},
      {"blanks around a quoted field", "a, \"b\" ,c\n", ',', {{"a", "b", "c"}}, {1}},
      {"blanks of a plain field kept", " a , b\n", ',', {{" a ", " b"}}, {1}},
      // A line end inside quotes is part of the field, and the spreadsheet row is the record.
      {"line end inside quotes", "n,x\n\"two\r\nlines\",1\nz,2\n", ',',
       {{"n", "x"}, {"two\r\nlines", "1"}, {"z", "2"}}, {1, 2, 3}},
      {"semicolons with decimal commas", "Name;Neck\nX;15,25\n", ';', {{"Name", "Neck"}, {"X", "15,25"}}, {1, 2}},
      {"a semicolon inside quotes does not count", "\"a;b;c\",d\n", ',', {{"a;b;c", "d"}}, {1}},
      {"semicolons win only when more", "a;b,c\n", ',', {{"a;b", "c"}}, {1}},
      {"commas inside a semicolon file are text", "a;b\n1,5;2,5\n", ';', {{"a", "b"}, {"1,5", "2,5"}}, {1, 2}},
      // "Unicode text" and tab-separated CSV: a tab next to a quote separates, it is no blank.
      {"tabs between quoted fields", "\"Name\"\t\"Neck\"\r\n\"X\"\t15,25\r\n", '\t',
       {{"Name", "Neck"}, {"X", "15,25"}}, {1, 2}},
      {"an empty field between tabs, blanks kept", "a\t\tb \n", '\t', {{"a", "", "b "}}, {1}},
      {"tabs win only when more", "a\tb,c\n", ',', {{"a\tb", "c"}}, {1}},
      {"in a comma file a tab beside quotes is a blank", "a,\t\"b\"\t,c\n", ',', {{"a", "b", "c"}}, {1}},
      {"empty rows kept, numbered", "a\n\n;\nb\n", ',', {{"a"}, {""}, {";"}, {"b"}}, {1, 2, 3, 4}},
      {"nothing at all", "", ',', {}, {}},
  };
  for (const ParseCase& c : cases) {
    CsvError error;
    const std::optional<CsvTable> table = ParseCsv(c.text, error);
    ASSERT_TRUE(table) << c.what << ": " << error.message;
    EXPECT_EQ(table->separator, c.separator) << c.what;
    Rows rows;
    std::vector<int> numbers;
    for (const CsvRecord& r : table->records) {
      rows.push_back(r.fields);
      numbers.push_back(r.row);
    }
    EXPECT_EQ(rows, c.rows) << c.what;
    EXPECT_EQ(numbers, c.rowNumbers) << c.what;
  }
}

TEST(CsvTest, MalformedQuotingNamesTheRow) {
  const struct {
    std::string text;
    int row;
    std::string message;
  } cases[] = {
      {"a,b\n1,\"open\n2,3\n", 2, "a quoted field is never closed"},
      {"a,b\n1,2\n\"x\"y,3\n", 3, "text after the closing quote of a field"},
  };
  for (const auto& c : cases) {
    CsvError error;
    EXPECT_FALSE(ParseCsv(c.text, error)) << c.text;
    EXPECT_EQ(error.row, c.row) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
}

TEST(CsvTest, BlankRecords) {
  EXPECT_TRUE(IsBlankRecord({1, {""}}));
  EXPECT_TRUE(IsBlankRecord({1, {" ", "", "\t"}}));
  EXPECT_FALSE(IsBlankRecord({1, {"", "x"}}));
}

TEST(CsvTest, MeasurementsWithPointOrComma) {
  const struct {
    const char* text;
    std::optional<float> value;
  } cases[] = {
      {"32.5", 32.5f},   {"32,5", 32.5f},  {" 70 ", 70.0f}, {".75", 0.75f}, {",75", 0.75f},
      {"12.", 12.0f},    {"-3", -3.0f},    {"+4.25", 4.25f}, {"64.12", 64.12f},
      {"", std::nullopt}, {" ", std::nullopt}, {"abc", std::nullopt}, {"12abc", std::nullopt},
      {"1,234.5", std::nullopt}, {"1.2.3", std::nullopt}, {"1e3", std::nullopt},
      {"&H10", std::nullopt}, {".", std::nullopt}, {"- 3", std::nullopt}, {"3 4", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseMeasurement(c.text), c.value) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace import

// A sheet's bytes in the character sets spreadsheets save CSV in, read as UTF-8 fields.
#include "import/sheet_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace import {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// UTF-16 of ASCII-only text, little- or big-endian, with its byte-order mark.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : ascii) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

Rows RowsOf(const CsvTable& table) {
  Rows rows;
  for (const CsvRecord& r : table.records) rows.push_back(r.fields);
  return rows;
}

TEST(SheetText, ReadsEachCharacterSetAsUtf8) {
  const struct {
    const char* what;
    std::string bytes;
    Rows rows;
    std::string note;
  } cases[] = {
      {"UTF-8 unchanged", "Name,Neck\nM\xC3\xBCller,15\n", {{"Name", "Neck"}, {"M\xC3\xBCller", "15"}}, ""},
      {"UTF-8 after its mark", "\xEF\xBB\xBFName,Neck\nM\xC3\xBCller,15\n",
       {{"Name", "Neck"}, {"M\xC3\xBCller", "15"}}, ""},
      {"UTF-16 BE beyond ASCII: \u00FC and the euro", std::string("\xFE\xFF\0M\0\xFC\0,\x20\xAC", 10),
       {{"M\xC3\xBC", "\xE2\x82\xAC"}}, ""},
      {"Windows-1252: the last of its own row, 0x9F", "Name\n\x9F\n", {{"Name"}, {"\xC5\xB8"}},
       "the sheet is not UTF-8 text: read as Windows-1252"},
      {"UTF-16 LE, tabs", Utf16("Name\tNeck\r\nX\t15,5\r\n", false), {{"Name", "Neck"}, {"X", "15,5"}}, ""},
      {"UTF-16 BE, commas", Utf16("Name,Neck\nX,15\n", true), {{"Name", "Neck"}, {"X", "15"}}, ""},
      {"UTF-16 LE beyond ASCII: \u00FC and a surrogate pair", std::string("\xFF\xFE" "M\0\xFC\0,\0=\xD8\x00\xDE", 12),
       {{"M\xC3\xBC", "\xF0\x9F\x98\x80"}}, ""},
      {"Windows-1252: Latin-1 letters and the euro", "Name\nM\xFCller \x80 \x8A\n",
       {{"Name"}, {"M\xC3\xBCller \xE2\x82\xAC \xC5\xA0"}}, "the sheet is not UTF-8 text: read as Windows-1252"},
      // Every field is read the one way, the ASCII ones and the valid-looking ones too.
      {"Windows-1252 throughout", "\xC3\xBC,\xFC\n", {{"\xC3\x83\xC2\xBC", "\xC3\xBC"}},
       "the sheet is not UTF-8 text: read as Windows-1252"},
  };
  for (const auto& c : cases) {
    CsvError error;
    std::string note;
    const std::optional<CsvTable> table = ParseSheet(c.bytes, error, note);
    ASSERT_TRUE(table) << c.what << ": " << error.message;
    EXPECT_EQ(RowsOf(*table), c.rows) << c.what;
    EXPECT_EQ(note, c.note) << c.what;
  }
}

// The separator is the header row's: a title row above it may have another or none.
TEST(SheetText, TheSeparatorIsTheHeaderRows) {
  const struct {
    const char* what;
    std::string bytes;
    char separator;
    Rows rows;
  } cases[] = {
      {"a bare title above semicolons", "Period 3 PE\nName;Neck\nX;15,5\n", ';',
       {{"Period 3 PE"}, {"Name", "Neck"}, {"X", "15,5"}}},
      {"a bare title above tabs", "Period 3 PE\nName\tNeck\nX\t15,5\n", '\t',
       {{"Period 3 PE"}, {"Name", "Neck"}, {"X", "15,5"}}},
      {"a title with a semicolon above commas", "PE; period 3\nName,Neck\nX,15.5\n", ',',
       {{"PE; period 3"}, {"Name", "Neck"}, {"X", "15.5"}}},
      // The first row is the header: its separator, whatever the rows under it hold.
      {"a header of semicolons", "Name;Neck\nX,Y;15,5\n", ';', {{"Name", "Neck"}, {"X,Y", "15,5"}}},
      {"no header under any separator: the first row's", "Period 3 PE;\nNo;header,here\n", ';',
       {{"Period 3 PE", ""}, {"No", "header,here"}}},
  };
  for (const auto& c : cases) {
    CsvError error;
    std::string note;
    const std::optional<CsvTable> table = ParseSheet(c.bytes, error, note);
    ASSERT_TRUE(table) << c.what << ": " << error.message;
    EXPECT_EQ(table->separator, c.separator) << c.what;
    EXPECT_EQ(RowsOf(*table), c.rows) << c.what;
  }
}

TEST(SheetText, TextThatIsNoneOfThemNamesItsFirstBadRow) {
  const std::string hint = "; save it from the spreadsheet as \"CSV UTF-8\"";
  const struct {
    const char* what;
    std::string bytes;
    int row;
    std::string message;
  } cases[] = {
      // 0x81 is one of the five bytes Windows-1252 leaves undefined.
      {"a byte Windows-1252 lacks", "Name\nA\nM\xFCller\n\x81\n", 3, "the text is not UTF-8" + hint},
      {"another byte Windows-1252 lacks", "Name\n\x80\n\x9D\n", 2, "the text is not UTF-8" + hint},
      {"not UTF-8 after a UTF-8 mark", "\xEF\xBB\xBFName\nA\nM\xFCller\n", 3, "the text is not UTF-8" + hint},
      {"UTF-16 without its mark", std::string("N\0a\0m\0e\0\n\0", 10), 1,
       "the sheet holds NUL bytes, as UTF-16 text without its byte-order mark does" + hint},
      {"UTF-16 cut off in a character", Utf16("Name\nX\n", false) + "Y", 3, "the UTF-16 text is broken" + hint},
      {"UTF-16 with a lone low surrogate", Utf16("Name\nX\n", false) + std::string("\x00\xDC", 2), 3,
       "the UTF-16 text is broken" + hint},
      {"UTF-16 ending in a high surrogate", Utf16("Name\nX\n", true) + "\xD8\x3D", 3,
       "the UTF-16 text is broken" + hint},
      {"UTF-16 with a high surrogate not followed by a low one", Utf16("Name\n", true) + "\xD8\x00\x00X", 2,
       "the UTF-16 text is broken" + hint},
  };
  for (const auto& c : cases) {
    CsvError error;
    std::string note;
    EXPECT_FALSE(ParseSheet(c.bytes, error, note)) << c.what;
    EXPECT_EQ(error.row, c.row) << c.what;
    EXPECT_EQ(error.message, c.message) << c.what;
  }
}

}  // namespace
}  // namespace import

#pragma once
// Comma-separated tables as spreadsheets export them: quoted fields with doubled quotes, CR LF or
// LF line ends, an optional UTF-8 byte-order mark, and a comma, a semicolon or a tab between
// fields (a spreadsheet set to a decimal comma writes semicolons, its "Unicode text" tabs). The
// report's CSV is written elsewhere.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace import {

struct CsvRecord {
  int row = 0;  // 1-based, as the spreadsheet numbers it: the header is row 1
  std::vector<std::string> fields;
};

struct CsvTable {
  char separator = ',';
  std::vector<CsvRecord> records;  // the header first; every record of the file, empty ones too
};

struct CsvError {
  int row = 0;
  std::string message;
};

// The separator is the one of ',', ';' and tab found most often outside quotes in the first
// record (a comma, then a semicolon, on a tie). A quote that is never closed is an error; so is
// text after a closing quote other than blanks before the next separator or line end.
std::optional<CsvTable> ParseCsv(std::string_view bytes, CsvError& error);

// The same with the separator given.
std::optional<CsvTable> ParseCsv(std::string_view bytes, char separator, CsvError& error);

// A record whose every field is blank: what an empty spreadsheet row exports as.
bool IsBlankRecord(const CsvRecord& record);

// A number written with a decimal point or a decimal comma ("32.5", "32,5", ".75", "70"),
// blanks around it allowed. No sign, no exponent, no thousands separators: a measurement.
std::optional<float> ParseMeasurement(std::string_view text);

}  // namespace import

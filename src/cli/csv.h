#pragma once
// Comma-separated tables as spreadsheets export them: quoted fields with doubled quotes, CR LF or
// LF line ends, an optional UTF-8 byte-order mark, and a comma or a semicolon between fields (a
// spreadsheet set to a decimal comma writes semicolons).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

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

// The separator is the one of ',' and ';' found more often outside quotes in the first record
// (a comma on a tie). A quote that is never closed is an error; so is text after a closing quote
// other than blanks before the next separator or line end.
std::optional<CsvTable> ParseCsv(std::string_view bytes, CsvError& error);

// A record whose every field is blank: what an empty spreadsheet row exports as.
bool IsBlankRecord(const CsvRecord& record);

// Where a text field's bytes come from: a roster (code page 437) or the host (a path, kept in
// the file system's own UTF-8).
enum class TextOrigin { roster, host };

// A text field as a spreadsheet should read it: UTF-8 between double quotes, a quote doubled,
// control bytes as the pictures the PC shows for them. A field that a spreadsheet would take
// for a formula (its first character = + - @, a tab or a CR) gets a leading apostrophe.
void AppendCsvText(std::string& out, std::string_view raw, TextOrigin origin);

// A number written with a decimal point or a decimal comma ("32.5", "32,5", ".75", "70"),
// blanks around it allowed. No sign, no exponent, no thousands separators: a measurement.
std::optional<float> ParseMeasurement(std::string_view text);

}  // namespace cli

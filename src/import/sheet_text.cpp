#include "import/sheet_text.h"

#include <algorithm>

#include "import/charset.h"
#include "import/import_sheet.h"
#include "report/shown_text.h"

namespace import {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kSaveAsUtf8 = "; save it from the spreadsheet as \"CSV UTF-8\"";

// The line the text before `at` ends on, counted from 1.
int LineAt(std::string_view text, size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// UTF-16 after its byte-order mark as UTF-8, or nullopt with the row of the broken character.
std::optional<std::string> FromUtf16(std::string_view bytes, bool bigEndian, CsvError& error) {
  std::string text;
  if (ToUtf8(bigEndian ? "UTF-16BE" : "UTF-16LE").Convert(bytes.substr(2), text)) return text;
  error = {LineAt(text, text.size()), "the UTF-16 text is broken" + std::string(kSaveAsUtf8)};
  return std::nullopt;
}

// The first record with a field that is not UTF-8, or none.
const CsvRecord* FirstNotUtf8(const CsvTable& table) {
  for (const CsvRecord& r : table.records) {
    for (const std::string& f : r.fields) {
      if (!report::DecodeUtf8(f)) return &r;
    }
  }
  return nullptr;
}

// The first record holding a NUL byte, which no CSV text has but UTF-16 without its mark has
// in every other byte.
const CsvRecord* FirstWithNul(const CsvTable& table) {
  for (const CsvRecord& r : table.records) {
    for (const std::string& f : r.fields) {
      if (f.find('\0') != std::string::npos) return &r;
    }
  }
  return nullptr;
}

// The table under the separator of its header row. The first row says it when it is the header
// or a title row that spreadsheets write with every column's separator; a bare title ("Period 3
// PE") has none, so then the separator under which a header row names the most columns wins.
std::optional<CsvTable> ParseBySeparator(std::string_view bytes, CsvError& error) {
  std::optional<CsvTable> table = ParseCsv(bytes, error);
  if (table && HeaderRow(*table)) return table;
  std::optional<CsvTable> best;
  size_t bestNamed = 0;
  for (const char separator : {',', ';', '\t'}) {
    if (table && separator == table->separator) continue;
    CsvError ignored;
    std::optional<CsvTable> other = ParseCsv(bytes, separator, ignored);
    if (!other) continue;
    const std::optional<size_t> header = HeaderRow(*other);
    if (!header) continue;
    const size_t named = NamedColumns(other->records[*header]);
    if (named > bestNamed) best = std::move(other), bestNamed = named;
  }
  return best ? best : table;
}

}  // namespace

std::optional<CsvTable> ParseSheet(std::string_view bytes, CsvError& error, std::string& note) {
  std::optional<std::string> utf16;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    utf16 = FromUtf16(bytes, bytes[0] == '\xFE', error);
    if (!utf16) return std::nullopt;
    bytes = *utf16;
  }
  std::optional<CsvTable> table = ParseBySeparator(bytes, error);
  if (!table) return std::nullopt;
  if (const CsvRecord* r = FirstWithNul(*table)) {
    error = {r->row, "the sheet holds NUL bytes, as UTF-16 text without its byte-order mark does" +
                         std::string(kSaveAsUtf8)};
    return std::nullopt;
  }
  const CsvRecord* bad = FirstNotUtf8(*table);
  if (!bad) return table;
  // A UTF-8 mark says what the text was meant to be. Windows-1252 leaves five bytes undefined,
  // so a text holding one is no Windows-1252 either.
  ToUtf8 windows1252("WINDOWS-1252");
  std::string converted;
  if (utf16 || bytes.starts_with(kUtf8Mark) || !windows1252.Convert(bytes, converted)) {
    error = {bad->row, "the text is not UTF-8" + std::string(kSaveAsUtf8)};
    return std::nullopt;
  }
  for (CsvRecord& r : table->records) {
    for (std::string& f : r.fields) {
      windows1252.Convert(f, converted);
      f.swap(converted);
    }
  }
  note = "the sheet is not UTF-8 text: read as Windows-1252";
  return table;
}

}  // namespace import

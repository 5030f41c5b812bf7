#include "import/sheet_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "console/format/cp437.h"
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
  auto unit = [&](size_t i) {
    const auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
    return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  };
  for (size_t i = 2; i < bytes.size(); i += 2) {
    bool broken = i + 1 >= bytes.size();
    char32_t c = broken ? 0 : unit(i);
    if (!broken && c >= 0xD800 && c <= 0xDBFF) {
      const char32_t low = i + 3 < bytes.size() ? unit(i + 2) : 0;
      broken = low < 0xDC00 || low > 0xDFFF;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      broken = true;
    }
    if (broken) {
      error = {LineAt(text, text.size()), "the UTF-16 text is broken" + std::string(kSaveAsUtf8)};
      return std::nullopt;
    }
    console::AppendUtf8(text, c);
  }
  return text;
}

// Windows-1252's characters for 0x80 to 0x9F; 0 for the five bytes it leaves undefined.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character of a Windows-1252 byte; 0 for an undefined one.
char32_t FromWindows1252(uint8_t b) {
  if (b >= 0x80 && b < 0xA0) return kWindows1252High[b - 0x80];
  return b;  // ASCII and, from 0xA0, Latin-1
}

bool AllWindows1252(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == 0 || FromWindows1252(static_cast<uint8_t>(c)) != 0; });
}

std::string Windows1252ToUtf8(std::string_view field) {
  std::string text;
  for (const char c : field) console::AppendUtf8(text, FromWindows1252(static_cast<uint8_t>(c)));
  return text;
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
  // A UTF-8 mark says what the text was meant to be.
  if (utf16 || bytes.starts_with(kUtf8Mark) || !AllWindows1252(bytes)) {
    error = {bad->row, "the text is not UTF-8" + std::string(kSaveAsUtf8)};
    return std::nullopt;
  }
  for (CsvRecord& r : table->records) {
    for (std::string& f : r.fields) f = Windows1252ToUtf8(f);
  }
  note = "the sheet is not UTF-8 text: read as Windows-1252";
  return table;
}

}  // namespace import

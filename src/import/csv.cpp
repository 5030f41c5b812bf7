#include "import/csv.h"

#include <cmath>

#include "format/number_text.h"

namespace import {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks around a field; a tab is one only when it does not separate the fields.
bool IsBlankBeside(char c, char sep) { return c == ' ' || (c == '\t' && sep != '\t'); }

// The separator most frequent outside quotes in the first record; a comma, then a semicolon, on
// a tie. A spreadsheet writes every column's separator on every row, a title row's too.
char GuessSeparator(std::string_view text) {
  int commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted) {
      if (c == '\n' || c == '\r') break;
      if (c == ',') ++commas;
      if (c == ';') ++semicolons;
      if (c == '\t') ++tabs;
    }
  }
  if (tabs > commas && tabs > semicolons) return '\t';
  return semicolons > commas ? ';' : ',';
}

}  // namespace

std::optional<CsvTable> ParseCsv(std::string_view text, CsvError& error) {
  const std::string_view unmarked = text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
  return ParseCsv(text, GuessSeparator(unmarked), error);
}

std::optional<CsvTable> ParseCsv(std::string_view text, char separator, CsvError& error) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  CsvTable table;
  table.separator = separator;
  const char sep = table.separator;

  size_t i = 0;
  int row = 1;
  while (i < text.size()) {
    CsvRecord record;
    record.row = row;
    std::string field;
    bool endOfRecord = false;
    while (!endOfRecord) {
      // One field, from i.
      field.clear();
      size_t start = i;
      while (start < text.size() && IsBlankBeside(text[start], sep)) ++start;
      if (start < text.size() && text[start] == '"') {
        i = start + 1;
        for (;;) {
          if (i >= text.size()) {
            error = {record.row, "a quoted field is never closed"};
            return std::nullopt;
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          field += text[i++];
        }
        while (i < text.size() && IsBlankBeside(text[i], sep)) ++i;
        if (i < text.size() && text[i] != sep && text[i] != '\r' && text[i] != '\n') {
          error = {record.row, "text after the closing quote of a field"};
          return std::nullopt;
        }
      } else {
        while (i < text.size() && text[i] != sep && text[i] != '\r' && text[i] != '\n') {
          field += text[i++];
        }
      }
      record.fields.push_back(field);
      if (i < text.size() && text[i] == sep) {
        ++i;
        continue;
      }
      // A line end (CR LF, LF, or a lone CR) or the end of the text.
      if (i < text.size() && text[i] == '\r') ++i;
      if (i < text.size() && text[i] == '\n') ++i;
      endOfRecord = true;
    }
    // Line ends inside quotes belong to the field: the spreadsheet row is the record.
    table.records.push_back(std::move(record));
    ++row;
  }
  return table;
}

bool IsBlankRecord(const CsvRecord& record) {
  for (const std::string& f : record.fields) {
    for (const char c : f) {
      if (!IsBlank(c)) return false;
    }
  }
  return true;
}

std::optional<float> ParseMeasurement(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  std::string number;
  size_t k = 0;
  if (k < text.size() && (text[k] == '-' || text[k] == '+')) number += text[k++];
  int digits = 0;
  bool point = false;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    if (c >= '0' && c <= '9') {
      number += c;
      ++digits;
    } else if ((c == '.' || c == ',') && !point) {
      number += '.';
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  const float value = format::TextToSingle(number);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace import

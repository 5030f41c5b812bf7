#include "report/csv_report.h"

#include <span>
#include <string_view>

#include "console/format/number_text.h"
#include "console/format/record.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace report {

using model::Field;

void AppendCsvText(std::string& out, std::string_view raw, TextOrigin origin) {
  out += '"';
  if (!raw.empty() && std::string_view("=+-@\t\r").find(raw.front()) != std::string_view::npos) out += '\'';
  const std::string shown = origin == TextOrigin::roster ? ScreenText(raw) : ShownHostText(raw);
  for (const char c : shown) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::vector<Field> MeasurementColumns(const std::vector<model::Sex>& sexes) {
  std::vector<Field> columns;
  for (const model::Sex sex : sexes) {
    for (const Field& field : model::ConstantsFor(sex).fields) {
      bool present = false;
      for (const Field& c : columns) present = present || c.member == field.member;
      if (!present) columns.push_back(field);
    }
  }
  return columns;
}

namespace {

std::string RecordNumber(float value) { return console::RecordNumberText(console::Value(value)); }

std::vector<Field> Columns(const std::vector<RosterRead>& reads) {
  std::vector<model::Sex> sexes;
  for (const RosterRead& read : reads) sexes.push_back(read.sex);
  return MeasurementColumns(sexes);
}

// One student: a cell left empty where the sex has no such measurement or the composition
// could not be computed.
void AppendStudent(std::string& text, const std::vector<Field>& columns, model::Sex sex, size_t number,
                   const RosterRecord& record) {
  text += std::to_string(number);
  text += ',';
  AppendCsvText(text, record.entry.name, TextOrigin::roster);
  const std::span<const Field> own = model::ConstantsFor(sex).fields;
  for (const Field& field : columns) {
    text += ',';
    for (const Field& o : own) {
      if (o.member == field.member) text += RecordNumber(record.entry.*field.member);
    }
  }
  text += ',';
  if (record.composition) text += RecordNumber(*record.composition);
  text += '\n';
}

}  // namespace

std::string CsvReport(const std::vector<std::string>& files, const std::vector<RosterRead>& reads) {
  const bool many = reads.size() > 1;
  const std::vector<Field> columns = Columns(reads);
  std::string text = many ? "file,number,name" : "number,name";
  for (const Field& field : columns) {
    text += ',';
    text += field.name;
  }
  text += ",composition\n";
  for (size_t f = 0; f < reads.size(); ++f) {
    for (size_t i = 0; i < reads[f].records.size(); ++i) {
      if (many) {
        AppendCsvText(text, files[f], TextOrigin::host);
        text += ',';
      }
      AppendStudent(text, columns, reads[f].sex, i + 1, reads[f].records[i]);
    }
  }
  return text;
}

}  // namespace report

#include "report/progress_report.h"

#include <algorithm>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/number_text.h"
#include "report/csv_report.h"
#include "report/listing_text.h"
#include "report/page_writer.h"
#include "report/shown_text.h"

namespace report {

using model::Field;
using model::ProgressRow;

namespace {

std::string Number(float value) {
  std::string text;
  format::AppendRecordSingle(text, value);
  return text;
}

bool Measures(model::Sex sex, const Field& field) {
  for (const Field& own : model::ConstantsFor(sex).fields) {
    if (own.member == field.member) return true;
  }
  return false;
}

std::string Padded(std::string text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A composition as the pages show it, with two decimals: 14.50, not the record's 14.5.
std::string Hundredths(float value) {
  std::string text;
  {
    PageWriter writer(text);
    PutNumber(writer, value, 2);
  }
  return text;
}

size_t SexIndex(model::Sex sex) { return static_cast<size_t>(sex); }

}  // namespace

std::string CompositionText(const ProgressRow& row) { return row.composition ? Number(*row.composition) : ""; }

void WriteProgressCsv(std::span<const model::Sex> sexes, const model::ProgressRows& rows, std::ostream& out) {
  const std::vector<Field> columns = MeasurementColumns(std::vector<model::Sex>(sexes.begin(), sexes.end()));
  // Which columns each sex fills, looked up once rather than per row.
  std::vector<bool> measured[std::size(model::kSexes)];
  for (const model::Sex sex : model::kSexes) {
    for (const Field& field : columns) measured[SexIndex(sex)].push_back(Measures(sex, field));
  }
  PageWriter writer(out);
  std::string header = "class,sex,student,date";
  for (const Field& field : columns) header += "," + std::string(field.name);
  header += ",composition,change,change_since_first,in_range\n";
  writer << header;
  // The first cells are the same for all of a student's rows: made once.
  std::string who;
  // After the date each cell takes at most a comma and a quick number: the columns, the
  // composition and the two changes, then ",yes" and the line's end.
  const size_t rowRoom = (columns.size() + 3) * (1 + format::kRecordSingleRoom) + 5;
  // A number written in place; one that needs the general conversion is put as text.
  const auto number = [&](char* at, float value) {
    if (char* end = format::PutRecordSingle(at, value)) return end;
    writer.Wrote(at);
    writer << format::RecordNumberText(format::Value(value));
    return writer.Room(rowRoom);
  };
  rows([&](const ProgressRow& row) {
    if (row.first) {
      who.clear();
      AppendCsvText(who, row.className, TextOrigin::host);
      who += ',';
      who += model::ConstantsFor(row.sex).word;
      who += ',';
      AppendCsvText(who, row.name, TextOrigin::roster);
      who += ',';
    }
    writer << who;
    writer << row.date;
    char* at = writer.Room(rowRoom);
    const std::vector<bool>& fills = measured[SexIndex(row.sex)];
    for (size_t c = 0; c < columns.size(); ++c) {
      *at++ = ',';
      if (fills[c]) at = number(at, row.entry.*columns[c].member);
    }
    *at++ = ',';
    if (row.composition) at = number(at, *row.composition);
    *at++ = ',';
    if (row.change) at = format::PutChangeText(at, *row.change);
    *at++ = ',';
    if (row.sinceFirst) at = format::PutChangeText(at, *row.sinceFirst);
    const std::string_view end = row.inRange ? ",yes\n" : ",no\n";
    at = std::copy(end.begin(), end.end(), at);
    writer.Wrote(at);
  });
}

void WriteProgressText(const model::ProgressRows& rows, std::ostream& out) {
  PageWriter writer(out);
  std::string text;  // a row, with the headings before it
  std::string group;
  rows([&](const ProgressRow& row) {
    const std::string now = ShownHostText(row.className) + " " + model::SexWord(row.sex);
    if (now != group) {
      text += (group.empty() ? "" : "\n") + now + '\n';
      group = now;
    }
    const std::span<const Field> fields = model::ConstantsFor(row.sex).fields;
    if (row.first) {
      text += "\n  " + ScreenText(row.name) + "\n    date      ";
      for (const Field& field : fields) text += Padded(std::string(field.label), 9);
      text += "  Composition   Change  Since first\n";
    }
    text += "    " + row.date;
    for (const Field& field : fields) text += Padded(Number(row.entry.*field.member), 9);
    text += Padded(row.composition ? Hundredths(*row.composition) : "none", 13);
    text += Padded(row.change ? format::ChangeText(*row.change) : "", 9);
    text += Padded(row.sinceFirst ? format::ChangeText(*row.sinceFirst) : "", 13);
    if (!row.inRange) text += "  out of range";
    while (text.back() == ' ') text.pop_back();
    text += '\n';
    writer << text;
    text.clear();
  });
}

void WriteExportCsv(const std::string& school, const model::ExportRows& rows, std::ostream& out) {
  std::string schoolCell;
  if (!school.empty()) AppendCsvText(schoolCell, school, TextOrigin::host);
  PageWriter writer(out);
  writer << "school,student,class,sex,date,site,value,unit,composition,method,in_range\n";
  std::string who, text;
  rows([&](const model::ExportRow& exported) {
    const ProgressRow& row = *exported.row;
    if (row.first) {
      who.clear();
      if (!exported.pseudonym.empty()) who = exported.pseudonym;
      else AppendCsvText(who, row.name, TextOrigin::roster);
    }
    std::string tail = ",";
    tail += CompositionText(row);
    tail += row.inRange ? ",table,yes\n" : ",table,no\n";
    std::string head = schoolCell + "," + who + ",";
    AppendCsvText(head, row.className, TextOrigin::host);
    head += ',';
    head += model::ConstantsFor(row.sex).word;
    head += ',';
    head += row.date;  // a day of the calendar: only digits and dashes
    for (const model::Field& field : model::ConstantsFor(row.sex).fields) {
      text = head;
      text += ',';
      text += field.name;
      text += ',';
      format::AppendRecordSingle(text, row.entry.*field.member);
      text += ',';
      text += model::UnitSymbol(field.unit);
      text += tail;
      writer << text;
    }
  });
}

}  // namespace report

#include "report/csv_report.h"

#include <charconv>
#include <cstring>
#include <span>
#include <string_view>

#include "format/number_text.h"
#include "format/record.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace report {

using model::Field;

void AppendCsvText(std::string& out, std::string_view raw, TextOrigin origin) {
  out += '"';
  if (!raw.empty() && std::string_view("=+-@\t\r").find(raw.front()) != std::string_view::npos) out += '\'';
  if (origin == TextOrigin::roster) {
    // A quote stands for itself in code page 437; the PC's other letters are never a quote.
    for (const char c : raw) {
      if (c == '"') out += '"';
      AppendScreenText(out, std::string_view(&c, 1));
    }
  } else {
    for (const char c : ShownHostText(raw)) {
      if (c == '"') out += '"';
      out += c;
    }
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

// The fields of the columns that `sex` measures, where each stands; nullptr for the others.
std::vector<const Field*> OwnFields(const CsvColumns& columns, model::Sex sex) {
  std::vector<const Field*> own;
  const std::span<const Field> fields = model::ConstantsFor(sex).fields;
  for (const Field& column : columns.fields) {
    const Field* found = nullptr;
    for (const Field& o : fields) {
      if (o.member == column.member) found = &o;
    }
    own.push_back(found);
  }
  return own;
}

// A roster name that a CSV cell holds as it is: printable ASCII without a quote, not starting
// as a formula would, and short enough for a row made on the stack.
constexpr size_t kPlainNameLimit = 64;
// The measurements a student entry holds, both sexes together.
constexpr size_t kColumnsAtMost = model::kMeasurementCount;

bool PlainName(std::string_view name) {
  if (name.size() > kPlainNameLimit) return false;
  if (!name.empty() && std::string_view("=+-@").find(name.front()) != std::string_view::npos) return false;
  for (const char c : name) {
    if (c < 0x20 || c > 0x7E || c == '"') return false;
  }
  return true;
}

// The row of the short way: made in one buffer and appended once.
// False, with nothing written, when the name or a number needs the general way.
bool AppendPlainStudent(std::string& text, std::string_view fileCell, const std::vector<const Field*>& own,
                        size_t number, const RosterRecord& record) {
  const std::string& name = record.entry.name;
  if (fileCell.size() > kPlainNameLimit || own.size() > kColumnsAtMost || !PlainName(name)) return false;
  char row[kPlainNameLimit + 24 + kPlainNameLimit + 3 + (kColumnsAtMost + 1) * (1 + format::kRecordSingleRoom) + 1];
  std::memcpy(row, fileCell.data(), fileCell.size());
  char* p = std::to_chars(row + fileCell.size(), row + fileCell.size() + 24, number).ptr;
  *p++ = ',';
  *p++ = '"';
  std::memcpy(p, name.data(), name.size());
  p += name.size();
  *p++ = '"';
  for (const Field* field : own) {
    *p++ = ',';
    if (field != nullptr && (p = format::PutRecordSingle(p, record.entry.*field->member)) == nullptr) return false;
  }
  *p++ = ',';
  if (record.composition && (p = format::PutRecordSingle(p, *record.composition)) == nullptr) return false;
  *p++ = '\n';
  text.append(row, static_cast<size_t>(p - row));
  return true;
}

// One student: a cell left empty where the sex has no such measurement or the composition
// could not be computed.
void AppendStudent(std::string& text, std::string_view fileCell, const std::vector<const Field*>& own,
                   size_t number, const RosterRecord& record) {
  if (AppendPlainStudent(text, fileCell, own, number, record)) return;
  text += fileCell;
  char digits[24];
  text.append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits));
  text += ',';
  AppendCsvText(text, record.entry.name, TextOrigin::roster);
  for (const Field* field : own) {
    text += ',';
    if (field != nullptr) format::AppendRecordSingle(text, record.entry.*field->member);
  }
  text += ',';
  if (record.composition) format::AppendRecordSingle(text, *record.composition);
  text += '\n';
}

}  // namespace

CsvColumns CsvColumnsFor(const std::vector<model::Sex>& sexes) {
  CsvColumns columns;
  columns.many = sexes.size() > 1;
  columns.fields = MeasurementColumns(sexes);
  return columns;
}

void AppendCsvHeader(std::string& out, const CsvColumns& columns) {
  out += columns.many ? "file,number,name" : "number,name";
  for (const Field& field : columns.fields) {
    out += ',';
    out += field.name;
  }
  out += ",composition\n";
}

void AppendCsvRows(std::string& out, const CsvColumns& columns, std::string_view file, const RosterRead& read) {
  // The file's cell is the same on every row: made once.
  std::string fileCell;
  if (columns.many) {
    AppendCsvText(fileCell, file, TextOrigin::host);
    fileCell += ',';
  }
  const std::vector<const Field*> own = OwnFields(columns, read.sex);
  for (size_t i = 0; i < read.records.size(); ++i) {
    AppendStudent(out, fileCell, own, i + 1, read.records[i]);
  }
}

std::string CsvReport(const std::vector<std::string>& files, const std::vector<RosterRead>& reads) {
  std::vector<model::Sex> sexes;
  for (const RosterRead& read : reads) sexes.push_back(read.sex);
  const CsvColumns columns = CsvColumnsFor(sexes);
  std::string text;
  AppendCsvHeader(text, columns);
  for (size_t f = 0; f < reads.size(); ++f) AppendCsvRows(text, columns, files[f], reads[f]);
  return text;
}

}  // namespace report

#include "history/progress_report.h"

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "console/format/number_text.h"
#include "history/store.h"
#include "report/csv_report.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace history {

using model::Field;

namespace {

// Output goes out in large pieces: a million rows are written as fast as they are made.
class Chunked {
 public:
  explicit Chunked(std::ostream& out) : out_(out) { text.reserve(kSize + 4096); }
  ~Chunked() { Flush(); }
  Chunked(const Chunked&) = delete;
  Chunked& operator=(const Chunked&) = delete;
  void MaybeFlush() {
    if (text.size() >= kSize) Flush();
  }
  void Flush() {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
  }
  std::string text;

 private:
  static constexpr size_t kSize = 1 << 20;
  std::ostream& out_;
};

std::string Number(float value) { return console::RecordNumberText(console::Value(value)); }

bool Measures(model::Sex sex, const Field& field) {
  for (const Field& own : model::ConstantsFor(sex).fields) {
    if (own.member == field.member) return true;
  }
  return false;
}

std::string Padded(std::string text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string CompositionText(const ProgressRow& row) { return row.composition ? Number(*row.composition) : ""; }

void WriteProgressCsv(Database& db, const ProgressQuery& query, std::ostream& out) {
  const std::vector<Field> columns = report::MeasurementColumns(SexesPresent(db, query));
  Chunked chunk(out);
  std::string& text = chunk.text;
  text += "class,sex,student,date";
  for (const Field& field : columns) text += "," + std::string(field.name);
  text += ",composition,change,change_since_first,in_range\n";
  // The first cells are the same for all of a student's rows: made once.
  std::string who;
  int64_t student = 0;
  ForEachProgressRow(db, query, [&](const ProgressRow& row) {
    if (row.student != student) {
      student = row.student;
      who.clear();
      report::AppendCsvText(who, row.className, report::TextOrigin::host);
      who += row.sex == model::Sex::male ? ",male," : ",female,";
      report::AppendCsvText(who, row.name, report::TextOrigin::roster);
      who += ',';
    }
    text += who;
    text += row.date;
    for (const Field& field : columns) {
      text += ',';
      if (Measures(row.sex, field)) AppendRecordNumber(text, row.entry.*field.member);
    }
    text += ',';
    if (row.composition) AppendRecordNumber(text, *row.composition);
    text += ',';
    if (row.change) text += ChangeText(*row.change);
    text += ',';
    if (row.sinceFirst) text += ChangeText(*row.sinceFirst);
    text += row.inRange ? ",yes\n" : ",no\n";
    chunk.MaybeFlush();
  });
}

void WriteProgressText(Database& db, const ProgressQuery& query, std::ostream& out) {
  Chunked chunk(out);
  std::string& text = chunk.text;
  std::string group;
  int64_t student = 0;
  ForEachProgressRow(db, query, [&](const ProgressRow& row) {
    const std::string now = report::ShownHostText(row.className) + " " + SexWord(row.sex);
    if (now != group) {
      text += (group.empty() ? "" : "\n") + now + '\n';
      group = now;
    }
    const std::span<const Field> fields = model::ConstantsFor(row.sex).fields;
    if (row.student != student) {
      student = row.student;
      text += "\n  " + report::ScreenText(row.name) + "\n    date      ";
      for (const Field& field : fields) text += Padded(std::string(field.label), 9);
      text += "  Composition   Change  Since first\n";
    }
    text += "    " + row.date;
    for (const Field& field : fields) text += Padded(Number(row.entry.*field.member), 9);
    text += Padded(row.composition ? CompositionText(row) : "none", 13);
    text += Padded(row.change ? ChangeText(*row.change) : "", 9);
    text += Padded(row.sinceFirst ? ChangeText(*row.sinceFirst) : "", 13);
    if (!row.inRange) text += "  out of range";
    while (text.back() == ' ') text.pop_back();
    text += '\n';
    chunk.MaybeFlush();
  });
}

}  // namespace history

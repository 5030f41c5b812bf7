#include "history/progress_report.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/format/number_text.h"
#include "history/store.h"
#include "report/csv_report.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace history {

using model::Field;

namespace {

// Output goes out in large blocks: a million rows are written as fast as they are made. A row's
// cells are written in place wherever their size is bounded.
class Blocks {
 public:
  explicit Blocks(std::ostream& out) : out_(out), block_(std::make_unique<char[]>(kSize)), at_(block_.get()) {}
  ~Blocks() { Flush(); }
  Blocks(const Blocks&) = delete;
  Blocks& operator=(const Blocks&) = delete;

  void Put(std::string_view text) {
    if (text.size() > Free()) {
      Flush();
      if (text.size() > kSize) {
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        return;
      }
    }
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  // At least `size` bytes (far less than a block) to write at; Wrote(end) takes what was written.
  char* Room(size_t size) {
    if (Free() < size) Flush();
    return at_;
  }
  void Wrote(char* end) { at_ = end; }

 private:
  static constexpr size_t kSize = 1 << 20;
  size_t Free() const { return kSize - static_cast<size_t>(at_ - block_.get()); }
  void Flush() {
    out_.write(block_.get(), at_ - block_.get());
    at_ = block_.get();
  }
  std::ostream& out_;
  std::unique_ptr<char[]> block_;
  char* at_;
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
  const ReadTransaction snapshot(db);  // the header's columns and the rows from one state of the file
  const std::vector<Field> columns = report::MeasurementColumns(SexesPresent(db, query));
  // Which columns each sex fills, looked up once rather than per row.
  std::vector<bool> measured[std::size(model::kSexes)];
  for (const model::Sex sex : model::kSexes) {
    for (const Field& field : columns) measured[SexNumber(sex)].push_back(Measures(sex, field));
  }
  Blocks blocks(out);
  std::string header = "class,sex,student,date";
  for (const Field& field : columns) header += "," + std::string(field.name);
  header += ",composition,change,change_since_first,in_range\n";
  blocks.Put(header);
  // The first cells are the same for all of a student's rows: made once.
  std::string who;
  // After the date each cell takes at most a comma and a quick number: the columns, the
  // composition and the two changes, then ",yes" and the line's end.
  const size_t rowRoom = (columns.size() + 3) * (1 + kQuickNumberRoom) + 5;
  // A number written in place; one that needs the general conversion is put as text.
  const auto number = [&](char* at, float value) {
    if (char* end = WriteQuickRecordNumber(at, value)) return end;
    blocks.Wrote(at);
    blocks.Put(console::RecordNumberText(console::Value(value)));
    return blocks.Room(rowRoom);
  };
  ForEachProgressRow(db, query, [&](const ProgressRow& row) {
    if (row.first) {
      who.clear();
      report::AppendCsvText(who, row.className, report::TextOrigin::host);
      who += ',';
      who += model::ConstantsFor(row.sex).word;
      who += ',';
      report::AppendCsvText(who, row.name, report::TextOrigin::roster);
      who += ',';
    }
    blocks.Put(who);
    blocks.Put(row.date);
    char* at = blocks.Room(rowRoom);
    const std::vector<bool>& fills = measured[SexNumber(row.sex)];
    for (size_t c = 0; c < columns.size(); ++c) {
      *at++ = ',';
      if (fills[c]) at = number(at, row.entry.*columns[c].member);
    }
    *at++ = ',';
    if (row.composition) at = number(at, *row.composition);
    *at++ = ',';
    if (row.change) at = WriteChangeText(at, *row.change);
    *at++ = ',';
    if (row.sinceFirst) at = WriteChangeText(at, *row.sinceFirst);
    const std::string_view end = row.inRange ? ",yes\n" : ",no\n";
    at = std::copy(end.begin(), end.end(), at);
    blocks.Wrote(at);
  });
}

void WriteProgressText(Database& db, const ProgressQuery& query, std::ostream& out) {
  const ReadTransaction snapshot(db);
  Blocks blocks(out);
  std::string text;  // a row, with the headings before it
  std::string group;
  ForEachProgressRow(db, query, [&](const ProgressRow& row) {
    const std::string now = report::ShownHostText(row.className) + " " + SexWord(row.sex);
    if (now != group) {
      text += (group.empty() ? "" : "\n") + now + '\n';
      group = now;
    }
    const std::span<const Field> fields = model::ConstantsFor(row.sex).fields;
    if (row.first) {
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
    blocks.Put(text);
    text.clear();
  });
}

}  // namespace history

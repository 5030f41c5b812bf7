#include "report/roster_read.h"

#include <algorithm>
#include <ostream>

#include "bodyfat/composition.h"
#include "format/error.h"
#include "format/number_text.h"
#include "format/record.h"
#include "model/roster_file.h"
#include "report/listing_text.h"

namespace report {

using model::kRosterCapacity;
using model::Sex;

namespace {

// The bytes of a file from a position on, for the general reader to take a record the short way
// refused; the short way goes on from where it stopped.
class ViewSource : public format::ByteSource {
 public:
  ViewSource(std::string_view bytes, size_t& pos) : bytes_(bytes), pos_(pos) {}
  int Peek() override { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_]) : -1; }
  int Get() override { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1; }

 private:
  std::string_view bytes_;
  size_t& pos_;
};

std::string RecordNumber(float value) { return format::RecordNumberText(format::Value(value)); }

std::string QuotedName(const model::StudentEntry& entry) { return "\"" + ScreenText(entry.name) + "\""; }

// Why record `number` could not be read, as one message line.
void ReportUnreadRecord(std::ostream& err, std::string_view named, int number, const format::Error& e) {
  err << named << "record " << number << ": ";
  if (e.code() == format::ErrorCode::kPastEnd) {
    err << "the file ends inside the record (error 62)\n";
  } else if (e.code() == format::ErrorCode::kOverflow) {
    err << "a number too large for single precision (error 6)\n";
  } else {
    err << "cannot be read (error " << format::ErrorNumber(e.code()) << ")\n";
  }
}

// The composition of a record read, computed as the program's load does; an entry out of range
// or a composition too large to compute gets a warning line.
void Compute(Sex sex, std::string_view named, int number, RosterRecord& record, std::string& warnings) {
  // Named only when a warning needs it: most records need none.
  const auto which = [&] {
    return std::string(named) + "warning: record " + std::to_string(number) + " " + QuotedName(record.entry);
  };
  try {
    record.composition = bodyfat::ComputeStoredComposition(sex, record.entry);
    if (const char* why = bodyfat::OutOfRangeReason(sex, record.entry))
      warnings += which() + ": " + OutOfRangeText(*record.composition, why) + '\n';
  } catch (const format::Error& e) {
    if (e.code() != format::ErrorCode::kOverflow) throw;
    warnings += which() + ": the composition overflows (error 6) and is left empty\n";
  }
}

}  // namespace

std::string OutOfRangeText(float composition) {
  return "composition " + RecordNumber(composition) + " is out of range (not strictly between 0 and 100)";
}

std::string OutOfRangeText(float composition, const char* why) {
  // A composition outside 0 to 100 is said as it always was, whatever else is wrong with the entry.
  if (!bodyfat::CompositionInRange(composition)) return OutOfRangeText(composition);
  return "composition " + RecordNumber(composition) + " is out of range: " + why;
}

bool RecordInRange(Sex sex, const RosterRecord& record) {
  if (!record.composition) return false;
  // A record read here holds its composition in the entry too; one made elsewhere may not.
  if (record.entry.composition == *record.composition) return bodyfat::EntryInRange(sex, record.entry);
  model::StudentEntry entry = record.entry;
  entry.composition = *record.composition;
  return bodyfat::EntryInRange(sex, entry);
}

int ReadRosterBytes(std::string bytes, Sex sex, std::string_view named, RosterRead& read, std::ostream& err) {
  // Read every record first: a file that fails part way prints nothing but the message.
  read.sex = sex;
  std::vector<RosterRecord>& records = read.records;
  records.reserve(std::min<size_t>(bytes.size() / 16 + 1, kRosterCapacity));
  size_t pos = 0;
  ViewSource source(bytes, pos);
  model::ByteRecordItems items(source);
  while (!format::AtEndOfFile(source)) {
    const int number = static_cast<int>(records.size()) + 1;
    if (number > kRosterCapacity) {
      err << named << "record " << number << ": more than " << kRosterCapacity
          << " records; a roster holds at most " << kRosterCapacity << '\n';
      return 1;
    }
    RosterRecord& record = records.emplace_back();
    if (!model::ReadPlainRosterRecord(bytes, pos, sex, record.entry)) {
      try {
        model::ReadRosterRecord(items, sex, record.entry);
      } catch (const format::Error& e) {
        records.pop_back();
        ReportUnreadRecord(err, named, number, e);
        return 1;
      }
    }
    Compute(sex, named, number, record, read.warnings);
  }
  return 0;
}

}  // namespace report

#pragma once
// One line of a roster file, written and read back. Every reader of roster files (the program's
// load and the batch report) goes through ReadRosterRecord, so what one accepts the other does.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "format/output.h"
#include "format/record.h"
#include "format/value.h"
#include "model/roster.h"

namespace model {

// Where the items of a record come from: the program's open file channel, or bytes in memory.
class RecordItems {
 public:
  virtual ~RecordItems() = default;
  virtual std::string Text() = 0;
  virtual float Number() = 0;
};

// Items read straight from bytes with the format library's item reader.
class ByteRecordItems : public RecordItems {
 public:
  explicit ByteRecordItems(format::ByteSource& in) : in_(in) {}
  std::string Text() override { return format::ReadTextItem(in_); }
  float Number() override { return format::ReadNumberItem(in_); }

 private:
  format::ByteSource& in_;
};

// The name, then the sex's measurements in file order, into `entry` as they come (a read that
// fails part way leaves the fields read so far). The composition is not touched.
void ReadRosterRecord(RecordItems& items, Sex sex, StudentEntry& entry);

// The common shape of a record, as the program saves it: "NAME",n,...,n CR LF, the name without
// a quote or byte 26, each number plain digits with at most one point (PlainDecimalSingle). Such
// a record at `pos` of `bytes` is read into `entry` exactly as ReadRosterRecord reads it, and
// `pos` is moved past its line end. At the first byte of any other shape it returns false with
// `pos` and `entry` untouched, for ReadRosterRecord to read the record from `pos`.
bool ReadPlainRosterRecord(std::string_view bytes, size_t& pos, Sex sex, StudentEntry& entry);

// The name as a record can carry it: a double quote would end the quoted item early, so it is
// written as an apostrophe.
std::string RecordName(const std::string& name);
// The items of one record: the name, then the measurements of the sex.
std::vector<format::Value> RosterRecordItems(Sex sex, const StudentEntry& entry);
void WriteRosterRecord(format::Output& out, Sex sex, const StudentEntry& entry);

}  // namespace model

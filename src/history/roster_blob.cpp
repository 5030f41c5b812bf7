#include "history/roster_blob.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include "history/database.h"

namespace history {

using model::StudentEntry;

namespace {

// What the first layout held of each student, in its order: frozen, whatever the field table says.
constexpr float StudentEntry::*kLayout1[] = {&StudentEntry::abdomen, &StudentEntry::neck,    &StudentEntry::height,
                                             &StudentEntry::weight,  &StudentEntry::hips,    &StudentEntry::forearm,
                                             &StudentEntry::wrist};

char* PutU16(char* at, size_t value) {
  *at++ = static_cast<char>(value & 0xff);
  *at++ = static_cast<char>(value >> 8);
  return at;
}

// Byte by byte, so that the file reads the same on any machine.
char* PutSingle(char* at, float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) *at++ = static_cast<char>((bits >> shift) & 0xff);
  return at;
}

[[noreturn]] void Damaged() { throw HistoryError("is damaged"); }

// Reads forward through the blob; any read past its end is damage.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}
  uint8_t Byte() {
    Need(1);
    return static_cast<uint8_t>(*at_++);
  }
  size_t U16() {
    Need(2);
    const size_t value = static_cast<uint8_t>(at_[0]) | static_cast<size_t>(static_cast<uint8_t>(at_[1])) << 8;
    at_ += 2;
    return value;
  }
  float Single() {
    Need(4);
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(at_[i])) << (8 * i);
    at_ += 4;
    const float value = std::bit_cast<float>(bits);
    if (std::isnan(value)) Damaged();  // never written: SQLite held no NaN either
    return value;
  }
  std::string_view Bytes(size_t size) {
    Need(size);
    const std::string_view bytes(at_, size);
    at_ += size;
    return bytes;
  }
  bool AtEnd() const { return at_ == end_; }
  size_t Left() const { return static_cast<size_t>(end_ - at_); }

 private:
  void Need(size_t size) const {
    if (static_cast<size_t>(end_ - at_) < size) Damaged();
  }
  const char* at_;
  const char* end_;
};

}  // namespace

// Sized first and written in place: a large add makes every file's blob before it opens the
// database.
std::string EncodeRoster(const std::vector<model::RosterRecord>& records) {
  constexpr size_t kMost = 0xffff;
  if (records.size() > kMost) throw HistoryError("cannot hold a roster of more than 65535 students");
  const std::span<const model::Field> fields = model::AllFields();
  size_t size = 2 + 2;
  for (const model::Field& field : fields) size += 1 + field.name.size();
  for (const model::RosterRecord& record : records) {
    if (record.entry.name.size() > kMost) throw HistoryError("cannot hold a name of more than 65535 characters");
    size += 2 + record.entry.name.size() + 4 * fields.size() + 1 + (record.composition ? 4 : 0);
  }
  std::string out(size, '\0');
  char* at = out.data();
  *at++ = static_cast<char>(kRosterBlobFormat);
  *at++ = static_cast<char>(fields.size());
  for (const model::Field& field : fields) {
    *at++ = static_cast<char>(field.name.size());
    at = std::copy(field.name.begin(), field.name.end(), at);
  }
  at = PutU16(at, records.size());
  for (const model::RosterRecord& record : records) {
    const std::string& name = record.entry.name;
    at = PutU16(at, name.size());
    at = std::copy(name.begin(), name.end(), at);
    for (const model::Field& field : fields) at = PutSingle(at, record.entry.*field.member);
    *at++ = static_cast<char>(record.composition ? 1 : 0);
    if (record.composition) at = PutSingle(at, *record.composition);
  }
  return out;
}

namespace {

// The measurements a blob of the second layout names, in its order. A name no field has, or one
// named twice, is damage; a field it does not name (added after it was written) reads as 0.
std::vector<float StudentEntry::*> NamedMeasurements(Reader& in) {
  const size_t count = in.Byte();
  std::vector<float StudentEntry::*> members;
  members.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const std::string_view name = in.Bytes(in.Byte());
    const std::span<const model::Field> fields = model::AllFields();
    const auto field = std::find_if(fields.begin(), fields.end(), [name](const model::Field& f) { return f.name == name; });
    if (field == fields.end() || std::find(members.begin(), members.end(), field->member) != members.end()) Damaged();
    members.push_back(field->member);
  }
  return members;
}

}  // namespace

void DecodeRoster(std::string_view blob, std::vector<model::RosterRecord>& records) {
  records.clear();
  Reader in(blob);
  std::vector<float StudentEntry::*> members;
  switch (in.Byte()) {
    case 1:
      members.assign(std::begin(kLayout1), std::end(kLayout1));
      break;
    case 2:
      members = NamedMeasurements(in);
      break;
    default:
      Damaged();
  }
  const size_t count = in.U16();
  // Each student takes at least its name's length, its singles and the flag: a count the bytes
  // cannot hold is damage, found before room is made for it.
  const size_t leastStudent = 2 + 4 * members.size() + 1;
  if (count > in.Left() / leastStudent) Damaged();
  records.resize(count);
  for (model::RosterRecord& record : records) {
    record.entry.name.assign(in.Bytes(in.U16()));
    for (const auto member : members) record.entry.*member = in.Single();
    switch (in.Byte()) {
      case 0:
        record.composition.reset();
        break;
      case 1:
        record.composition = in.Single();
        break;
      default:
        Damaged();
    }
    record.entry.composition = record.composition.value_or(0);
  }
  if (!in.AtEnd()) Damaged();
}

std::vector<model::RosterRecord> DecodeRoster(std::string_view blob) {
  std::vector<model::RosterRecord> records;
  DecodeRoster(blob, records);
  return records;
}

}  // namespace history

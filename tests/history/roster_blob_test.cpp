// A session's students as one blob: every record comes back bit for bit, every layout ever
// written still reads, and a blob that is not whole and of a known layout is damage, never numbers.
#include "history/roster_blob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "history/database.h"

namespace history {
namespace {

using model::Sex;
using model::RosterRecord;

RosterRecord Record(std::string name, std::vector<float> values, std::optional<float> composition) {
  RosterRecord r;
  r.entry.name = std::move(name);
  float* const fields[] = {&r.entry.abdomen, &r.entry.neck, &r.entry.height, &r.entry.weight,
                           &r.entry.hips,    &r.entry.forearm, &r.entry.wrist};
  for (size_t i = 0; i < values.size(); ++i) *fields[i] = values[i];
  r.entry.composition = composition.value_or(0);
  r.composition = composition;
  return r;
}

// The bits of every stored single, so that -0 and 0 differ.
std::vector<uint32_t> Bits(const RosterRecord& r) {
  std::vector<uint32_t> bits;
  for (const model::Field& field : model::AllFields()) bits.push_back(std::bit_cast<uint32_t>(r.entry.*field.member));
  if (r.composition) bits.push_back(std::bit_cast<uint32_t>(*r.composition));
  return bits;
}

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();
constexpr float kInf = std::numeric_limits<float>::infinity();

const std::vector<std::vector<RosterRecord>> kRosters = {
    {},
    {Record("SMITH JOHN     ", {32.5f, 15.25f, 70}, 14.74f)},
    {Record("", {}, std::nullopt), Record("   ", {0, -0.f}, 0.f)},
    {Record("M\x81LLER \"ANN\", 2", {100, 34, 58, 9, 12.5f, 5.75f, 1}, std::nullopt),
     Record(std::string("NUL\0IN", 6), {kMax, -kMax, kTiny, -kTiny, kInf, -kInf, 1e-7f}, -kMax),
     Record(std::string(300, '\xdb'), {123456.8f, 33.3333f}, 1e10f),
     Record(std::string(1, '\xff'), {0.005f}, kTiny)},
};

TEST(RosterBlob, EveryRecordComesBackBitForBit) {
  for (const std::vector<RosterRecord>& roster : kRosters) {
    const std::vector<RosterRecord> back = DecodeRoster(EncodeRoster(roster));
    ASSERT_EQ(back.size(), roster.size());
    for (size_t i = 0; i < roster.size(); ++i) {
      EXPECT_EQ(back[i].entry.name, roster[i].entry.name) << i;
      EXPECT_EQ(back[i].composition.has_value(), roster[i].composition.has_value()) << i;
      EXPECT_EQ(Bits(back[i]), Bits(roster[i])) << roster[i].entry.name;
      // The entry's own composition as the report sets it: the value, or 0 for none.
      EXPECT_EQ(back[i].entry.composition, roster[i].composition.value_or(0)) << i;
    }
  }
}

void ExpectSame(const std::vector<RosterRecord>& got, const std::vector<RosterRecord>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].entry.name, want[i].entry.name) << i;
    EXPECT_EQ(got[i].composition.has_value(), want[i].composition.has_value()) << i;
    EXPECT_EQ(Bits(got[i]), Bits(want[i])) << i;
    EXPECT_EQ(got[i].entry.composition, want[i].entry.composition) << i;
  }
}

// Databases hold blobs of the first layout, seven fixed singles a student: they read as they were
// written, whatever the field table says now.
TEST(RosterBlob, TheFirstLayoutStillReads) {
  const std::string blob = std::string("\x01\x02\x00", 3) +                                    // layout 1, 2 students
                           std::string("\x02\x00" "AB", 4) +                                  // the name
                           std::string("\x00\x00\x80\x3f" "\x00\x00\x00\xc0" "\x00\x00\x00\x3f", 12) +
                           std::string(12, '\0') + std::string("\x00\x00\x60\x40", 4) +      // wrist 3.5
                           std::string("\x00", 1) +                                          // no composition
                           std::string("\x00\x00", 2) + std::string(28, '\0') +
                           std::string("\x01" "\x00\x00\x80\x3f", 5);                         // composition 1
  ExpectSame(DecodeRoster(blob), {Record("AB", {1, -2, 0.5f, 0, 0, 0, 3.5f}, std::nullopt), Record("", {}, 1.f)});
}

// A blob of the second layout names its measurements: they are read in its order, and one it does
// not name (a measurement added after it was written) is 0.
TEST(RosterBlob, TheSecondLayoutReadsTheMeasurementsItNames) {
  const std::string blob = std::string("\x02\x02", 2) + "\x05" "wrist" + "\x04" "neck" +  // layout 2: wrist, neck
                           std::string("\x01\x00", 2) +                                      // 1 student
                           std::string("\x01\x00" "C", 3) + std::string("\x00\x00\x60\x40" "\x00\x00\x78\x41", 8) +  // 3.5, 15.5
                           std::string("\x01" "\x00\x00\x80\x3f", 5);
  ExpectSame(DecodeRoster(blob), {Record("C", {0, 15.5f, 0, 0, 0, 0, 3.5f}, 1.f)});
}

// What is written now is the second layout with every measurement of either sex named once.
TEST(RosterBlob, TheWriterNamesEveryMeasurementOnce) {
  const std::vector<RosterRecord> roster = {Record("AB", {1, 2, 3, 4, 5, 6, 7}, 2.f)};
  const std::string blob = EncodeRoster(roster);
  ASSERT_GE(blob.size(), 2u);
  EXPECT_EQ(blob[0], '\x02');
  std::vector<std::string> named;
  size_t at = 2;
  for (size_t i = 0; i < static_cast<uint8_t>(blob[1]); ++i) {
    const size_t size = static_cast<uint8_t>(blob.at(at));
    named.push_back(blob.substr(at + 1, size));
    at += 1 + size;
  }
  for (const Sex sex : model::kSexes)
    for (const model::Field& field : model::ConstantsFor(sex).fields)
      EXPECT_EQ(std::count(named.begin(), named.end(), std::string(field.name)), 1) << field.name;
  ExpectSame(DecodeRoster(blob), roster);
}

void ExpectDamaged(const std::string& blob, const std::string& what) {
  try {
    DecodeRoster(blob);
    ADD_FAILURE() << what << " was read";
  } catch (const HistoryError& e) {
    EXPECT_STREQ(e.what(), "is damaged") << what;
  }
}

TEST(RosterBlob, EveryTruncationAndEveryForeignByteIsDamage) {
  const std::string whole = EncodeRoster(kRosters.back());
  for (size_t size = 0; size < whole.size(); ++size) ExpectDamaged(whole.substr(0, size), "cut at " + std::to_string(size));
  ExpectDamaged(whole + '\0', "a byte left over");
  for (const char format : {'\0', '\x03', '\xff'}) {
    std::string other = whole;
    other[0] = format;
    ExpectDamaged(other, "format " + std::to_string(static_cast<uint8_t>(format)));
  }
  // The first record's composition flag, after the layout's head and count, its name (2 + 15
  // bytes) and values.
  const size_t head = EncodeRoster({}).size();
  const size_t values = 4 * model::AllFields().size();
  const std::string one = EncodeRoster({kRosters[1]});
  std::string flag = one;
  flag[head + 2 + 15 + values] = '\x02';
  ExpectDamaged(flag, "a composition flag of 2");
  std::string nan = one;
  nan.replace(head + 2 + 15, 4, "\x00\x00\xc0\x7f", 4);  // abdomen: a quiet NaN
  ExpectDamaged(nan, "an abdomen that is no number");
  std::string more = one;
  more[head - 2] = '\x02';  // two students said, one there
  ExpectDamaged(more, "a count past the records");
  // The first layout is checked as closely.
  const std::string first = std::string("\x01\x01\x00", 3) + std::string("\x00\x00", 2) + std::string(28, '\0') + '\0';
  EXPECT_EQ(DecodeRoster(first).size(), 1u);
  for (size_t size = 0; size < first.size(); ++size) ExpectDamaged(first.substr(0, size), "layout 1 cut at " + std::to_string(size));
  ExpectDamaged(first + '\0', "layout 1 with a byte left over");
}

// The names of a second-layout blob decide where each value goes: one the program has no field
// for, or one named twice, would put a number in the wrong place.
TEST(RosterBlob, ASecondLayoutNamingNoFieldOrOneTwiceIsDamage) {
  const std::string student = std::string("\x00\x00", 2) + std::string(4, '\0') + '\0';
  const struct {
    const char* what;
    std::string head;
  } kCases[] = {
      {"a name no field has", std::string("\x02\x01", 2) + "\x0b" "not a field"},
      {"a name twice", std::string("\x02\x02", 2) + "\x04" "neck" + "\x04" "neck"},
      {"a name in capitals", std::string("\x02\x01", 2) + "\x04" "NECK"},
      {"a name's length past the blob", std::string("\x02\x01", 2) + "\x40" "neck"},
  };
  for (const auto& c : kCases) ExpectDamaged(c.head + std::string("\x01\x00", 2) + student, c.what);
  // The same blob naming a known field once reads.
  EXPECT_EQ(DecodeRoster(std::string("\x02\x01", 2) + "\x04" "neck" + std::string("\x01\x00", 2) + student).size(), 1u);
}

TEST(RosterBlob, ANameTooLongToHoldIsRefused) {
  EXPECT_THROW(EncodeRoster({Record(std::string(65536, 'A'), {}, std::nullopt)}), HistoryError);
  EXPECT_EQ(DecodeRoster(EncodeRoster({Record(std::string(65535, 'A'), {}, std::nullopt)})).at(0).entry.name.size(),
            65535u);
}

}  // namespace
}  // namespace history

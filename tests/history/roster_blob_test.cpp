// A session's students as one blob: every record comes back bit for bit, and a blob that is not
// whole and of this format is damage, never numbers.
#include "history/roster_blob.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "history/database.h"

namespace history {
namespace {

using model::RosterRecord;

RosterRecord Record(std::string name, std::vector<float> values, std::optional<float> composition) {
  RosterRecord r;
  r.entry.name = std::move(name);
  float* const fields[] = {&r.entry.abdomen, &r.entry.neck, &r.entry.height, &r.entry.weight,
                           &r.entry.hips,    &r.entry.forearm, &r.entry.wrist};
  for (size_t i = 0; i < values.size(); ++i) *fields[i] = values[i];
  r.composition = composition;
  return r;
}

// The bits of every stored single, so that -0 and 0 differ.
std::vector<uint32_t> Bits(const RosterRecord& r) {
  std::vector<uint32_t> bits;
  for (const float v : {r.entry.abdomen, r.entry.neck, r.entry.height, r.entry.weight, r.entry.hips, r.entry.forearm,
                        r.entry.wrist})
    bits.push_back(std::bit_cast<uint32_t>(v));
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

// The layout is what files hold: written once, it must read the same in every later version.
TEST(RosterBlob, TheLayoutIsFixed) {
  const std::string blob = EncodeRoster({Record("AB", {1, -2, 0.5f, 0, 0, 0, 0}, std::nullopt), Record("", {}, 1.f)});
  const std::string want = std::string("\x01\x02\x00", 3) +                                    // format, 2 students
                           std::string("\x02\x00" "AB", 4) +                                  // the name
                           std::string("\x00\x00\x80\x3f" "\x00\x00\x00\xc0" "\x00\x00\x00\x3f", 12) +
                           std::string(16, '\0') + std::string("\x00", 1) +                   // no composition
                           std::string("\x00\x00", 2) + std::string(28, '\0') +
                           std::string("\x01" "\x00\x00\x80\x3f", 5);                         // composition 1
  EXPECT_EQ(blob, want);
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
  for (const char format : {'\0', '\x02', '\xff'}) {
    std::string other = whole;
    other[0] = format;
    ExpectDamaged(other, "format " + std::to_string(static_cast<uint8_t>(format)));
  }
  // The first record's composition flag, after its format, count, name (2 + 17 bytes) and values.
  const std::string one = EncodeRoster({kRosters[1]});
  std::string flag = one;
  flag[3 + 2 + 15 + 28] = '\x02';
  ExpectDamaged(flag, "a composition flag of 2");
  std::string nan = one;
  nan.replace(3 + 2 + 15, 4, "\x00\x00\xc0\x7f", 4);  // abdomen: a quiet NaN
  ExpectDamaged(nan, "an abdomen that is no number");
  std::string more = one;
  more[1] = '\x02';  // two students said, one there
  ExpectDamaged(more, "a count past the records");
}

TEST(RosterBlob, ANameTooLongToHoldIsRefused) {
  EXPECT_THROW(EncodeRoster({Record(std::string(65536, 'A'), {}, std::nullopt)}), HistoryError);
  EXPECT_EQ(DecodeRoster(EncodeRoster({Record(std::string(65535, 'A'), {}, std::nullopt)})).at(0).entry.name.size(),
            65535u);
}

}  // namespace
}  // namespace history

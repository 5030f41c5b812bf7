// The short reading of a record against the one general reader: a record it takes must come out
// as ReadRosterRecord reads it, ending where that one ends; bytes it refuses it leaves alone.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "format/error.h"
#include "format/fakes.h"
#include "model/roster_file.h"

namespace model {
namespace {

using format::fake::StringSource;

struct General {
  bool read = false;  // false: the general reader raised an error
  StudentEntry entry;
  size_t end = 0;  // bytes taken
};

// Both readers start from the same entry: the fields a sex does not measure are left as they are.
const StudentEntry kUntouched{.name = "UNTOUCHED", .abdomen = -1, .neck = -2, .height = -3, .weight = -4,
                              .hips = -5, .forearm = -6, .wrist = -7, .composition = -8};

General ReadGenerally(std::string_view bytes, Sex sex) {
  StringSource source{std::string(bytes)};
  ByteRecordItems items(source);
  General g{.entry = kUntouched};
  try {
    ReadRosterRecord(items, sex, g.entry);
    g.read = true;
  } catch (const format::Error&) {
  }
  g.end = bytes.size() - source.rest().size();
  return g;
}

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Empty when the short way agrees with the general reader on the record at the start of `bytes`;
// `taken` tells whether the short way took it.
std::string Disagreement(std::string_view bytes, Sex sex, bool& taken) {
  StudentEntry entry = kUntouched;
  size_t pos = 0;
  taken = ReadPlainRosterRecord(bytes, pos, sex, entry);
  const General g = ReadGenerally(bytes, sex);
  const StudentEntry& want = taken ? g.entry : kUntouched;
  if (taken) {
    if (!g.read) return "taken, but the general reader refuses it";
    if (pos != g.end) return "ends at " + std::to_string(pos) + ", the general reader at " + std::to_string(g.end);
  } else if (pos != 0) {
    return "refused, but the position moved";
  }
  if (entry.name != want.name) return "name '" + entry.name + "', not '" + want.name + "'";
  for (const float StudentEntry::*member : {&StudentEntry::abdomen, &StudentEntry::neck, &StudentEntry::height,
                                            &StudentEntry::weight, &StudentEntry::hips, &StudentEntry::forearm,
                                            &StudentEntry::wrist, &StudentEntry::composition}) {
    if (!SameBits(entry.*member, want.*member))
      return "a measurement is " + std::to_string(entry.*member) + ", not " + std::to_string(want.*member);
  }
  return {};
}

// Records as the program saves them are taken; any other shape is refused at once and left to
// the general reader, which may read it or refuse it.
TEST(PlainRecord, TakesTheSavedShapeAndLeavesEveryOtherToTheGeneralReader) {
  struct Case {
    Sex sex;
    std::string_view bytes;
    bool taken;
  };
  const Case cases[] = {
      {Sex::male, "\"SMITH JOHN     \",32.5,15.25,70\r\n", true},
      {Sex::male, "\"SMITH JOHN     \",32.5,15.25,70\r\n\"NEXT\",1,2,3\r\n", true},
      {Sex::female, "\"DOE JANE       \",120,36,64,9,12.5,.75\r\n", true},
      {Sex::male, "\"\",0,0,0\r\n", true},
      {Sex::male, "\"A\",007.50,15.,0.1\r\n", true},  // not quarters: still plain, rounded as read
      {Sex::male, "\"O'BRIEN \xe9\x01\",1,2,3\r\n", true},
      {Sex::male, "\"A\",1,2,3\r\n\x1a", true},
      {Sex::male, "\"A\",1,2,3\n", false},  // a Linux line end
      {Sex::male, "\"A\",1,2,3\r", false},
      {Sex::male, "\"A\",1,2,3", false},      // the file ends at the last number
      {Sex::male, "\"A\",1,2,3,\r\n", false},  // a comma after the last number
      {Sex::male, "\"A\",1,2\r\n3\r\n", false},
      {Sex::male, "\"A\" ,1,2,3\r\n", false},
      {Sex::male, " \"A\",1,2,3\r\n", false},
      {Sex::male, "A,1,2,3\r\n", false},
      {Sex::male, "\"A\",1 ,2,3\r\n", false},
      {Sex::male, "\"A\", 1,2,3\r\n", false},
      {Sex::male, "\"A\",-1,2,3\r\n", false},
      {Sex::male, "\"A\",+1,2,3\r\n", false},
      {Sex::male, "\"A\",1e2,2,3\r\n", false},
      {Sex::male, "\"A\",&H10,2,3\r\n", false},
      {Sex::male, "\"A\",1.2.3,2,3\r\n", false},
      {Sex::male, "\"A\",,2,3\r\n", false},
      {Sex::male, "\"A\",.,2,3\r\n", false},
      {Sex::male, "\"A\",1,2,99999999999\r\n", false},
      {Sex::male, "\"A\",1,2,16777217\r\n", false},
      {Sex::male, "\"A\x1a\",1,2,3\r\n", false},  // byte 26 ends the name for the general reader
      {Sex::male, "\"A", false},
      {Sex::male, "\"A\"", false},
      {Sex::male, "\"A\",1,2", false},
      {Sex::male, "", false},
      {Sex::female, "\"DOE JANE\",120,36,64,9,12.5\r\n", false},  // one measurement short
      {Sex::female, "\"DOE JANE\",120,36,64,9,12.5,.75,1\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    bool taken = false;
    const std::string problem = Disagreement(c.bytes, c.sex, taken);
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_EQ(taken, c.taken);
  }
}

// Saved records changed a byte at a time, bytes inserted and dropped: whatever the short way
// takes agrees with the general reader.
TEST(PlainRecord, ChangedRecordsAgreeWithTheGeneralReader) {
  std::mt19937 random(7);
  constexpr std::string_view kBytes = "0123456789.,,\"\r\n \x1a-eA";
  const auto pick = [&](std::string_view from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  int taken = 0, refused = 0;
  for (int n = 0; n < 200000; ++n) {
    const Sex sex = n % 2 == 0 ? Sex::male : Sex::female;
    std::string bytes = sex == Sex::male ? "\"SMITH JOHN     \",32.5,15.25,70\r\n\"NEXT\",1,2,3\r\n"
                                         : "\"DOE JANE       \",120,36,64,9,12.5,.75\r\n\"NEXT\",1,2,3,4,5,6\r\n";
    for (int changes = std::uniform_int_distribution<int>(0, 3)(random); changes > 0; --changes) {
      const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
      switch (std::uniform_int_distribution<int>(0, 2)(random)) {
        case 0: bytes[at] = pick(kBytes); break;
        case 1: bytes.insert(at, 1, pick(kBytes)); break;
        default: bytes.erase(at, 1); break;
      }
    }
    bool took = false;
    const std::string problem = Disagreement(bytes, sex, took);
    ASSERT_TRUE(problem.empty()) << testing::PrintToString(bytes) << ": " << problem;
    ++(took ? taken : refused);
  }
  EXPECT_GT(taken, 10000);
  EXPECT_GT(refused, 10000);
}

}  // namespace
}  // namespace model

// One roster-file line: what the writer puts down and what the one reader takes back.
#include "model/roster_file.h"

#include <gtest/gtest.h>

#include <string>

#include "format/error.h"
#include "format/fakes.h"

namespace model {
namespace {

using format::fake::RecordingOutput;
using format::fake::StringSource;

// Each call has an output of its own, so the result is the bytes of one record, its closing CR LF
// included.
std::string Written(Sex sex, const StudentEntry& e) {
  RecordingOutput out(0);
  WriteRosterRecord(out, sex, e);
  return out.bytes();
}

TEST(RosterRecordTest, TheWorkedMaleExampleIsALineOf31Characters) {
  const StudentEntry e{.name = "SMITH JOHN     ", .abdomen = 32.5f, .neck = 15.25f, .height = 70, .composition = 17};
  const std::string line = Written(Sex::male, e);
  EXPECT_EQ(line, "\"SMITH JOHN     \",32.5,15.25,70\r\n");
  // The name takes 17 with its quotes, ",32.5" 5, ",15.25" 6 and ",70" 3, which makes 31; the
  // other 2 are CR LF. The composition set above is not written.
  EXPECT_EQ(line.size(), 31u + 2u);
}

TEST(RosterRecordTest, AFemaleLineHoldsTheNameAndSixMeasurementsInFileOrder) {
  const StudentEntry e{.name = "DOE JANE       ", .neck = 12.5f, .height = 64, .weight = 120, .hips = 36,
                       .forearm = 9, .wrist = .75f};
  // The six values all differ, so two fields changing places would show. A value below one is
  // written without its leading zero.
  EXPECT_EQ(Written(Sex::female, e), "\"DOE JANE       \",120,36,64,9,12.5,.75\r\n");
}

TEST(RosterRecordTest, AQuoteInsideTheNameIsWrittenAsAnApostrophe) {
  const StudentEntry e{.name = "O\"BRIEN \"X\"    ", .abdomen = 30, .neck = 14, .height = 68};
  const std::string line = Written(Sex::male, e);
  EXPECT_EQ(line, "\"O'BRIEN 'X'    \",30,14,68\r\n");
  // The line reads back as one record, the name whole.
  StringSource in(line);
  ByteRecordItems items(in);
  StudentEntry back;
  ReadRosterRecord(items, Sex::male, back);
  EXPECT_EQ(back.name, "O'BRIEN 'X'    ");
  EXPECT_FLOAT_EQ(back.height, 68);
  EXPECT_TRUE(format::AtEndOfFile(in));
}

TEST(RosterRecordTest, WhatIsWrittenReadsBackTheSameForBothSexes) {
  const StudentEntry male{.name = "LEE, AL        ", .abdomen = .75f, .neck = 15.25f, .height = 70.5f};
  const StudentEntry female{.name = "  KIM ANN      ", .neck = 12.25f, .height = 63.75f, .weight = 131,
                            .hips = 38.5f, .forearm = 9.25f, .wrist = 6};
  for (const auto& [sex, e] : {std::pair{Sex::male, male}, std::pair{Sex::female, female}}) {
    StringSource in(Written(sex, e) + Written(sex, e));
    ByteRecordItems items(in);
    for (int n = 0; n < 2; ++n) {
      StudentEntry back;
      ReadRosterRecord(items, sex, back);
      EXPECT_EQ(back.name, e.name);
      for (const Field& f : ConstantsFor(sex).fields) EXPECT_EQ(back.*f.member, e.*f.member) << f.name;
    }
    EXPECT_TRUE(format::AtEndOfFile(in));
  }
}

TEST(RosterRecordTest, ARecordCutShortKeepsTheFieldsReadAndRaises62) {
  StringSource in("\"SHORT\",31,14\r\n");
  ByteRecordItems items(in);
  StudentEntry e{.name = "", .height = 99};
  try {
    ReadRosterRecord(items, Sex::male, e);
    FAIL() << "read past the end";
  } catch (const format::Error& err) {
    EXPECT_EQ(err.code(), format::ErrorCode::kPastEnd);
  }
  EXPECT_EQ(e.name, "SHORT");
  EXPECT_FLOAT_EQ(e.neck, 14);
  EXPECT_FLOAT_EQ(e.height, 99);
}

}  // namespace
}  // namespace model

// A roster file's bytes read whole, as the batch commands read them.
#include "report/roster_read.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace report {
namespace {

using model::Sex;

// Every record's composition is computed again; a warning or a refusal names the file as the
// caller gave it, and a refused file leaves no message on the warnings.
TEST(RosterReadTest, RecordsWarningsAndRefusals) {
  struct Case {
    const char* what;
    Sex sex;
    std::string bytes;
    int status;
    size_t records;
    std::string warnings;
    std::string err;
  } cases[] = {
      {"two males", Sex::male, "\"SMITH JOHN     \",32.5,15.25,70\r\n\"B\",34,15,70\r\n", 0, 2, "", ""},
      {"out of range", Sex::male, "\"A\",32.5,15.25,70\r\n\"LOW\",26,17.5,70\r\n", 0, 2,
       "X: warning: record 2 \"LOW\": composition -8.76 is out of range (not strictly between 0 and 100)\n", ""},
      {"cut short", Sex::female, "\"DOE JANE\",120,36,64\r\n", 1, 0, "",
       "X: record 1: the file ends inside the record (error 62)\n"},
      {"empty", Sex::female, "", 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    RosterRead read;
    std::ostringstream err;
    EXPECT_EQ(ReadRosterBytes(c.bytes, c.sex, "X: ", read, err), c.status) << c.what;
    EXPECT_EQ(read.sex, c.sex) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(read.records.size(), c.records) << c.what;
    }
    EXPECT_EQ(read.warnings, c.warnings) << c.what;
    EXPECT_EQ(err.str(), c.err) << c.what;
  }
}

TEST(RosterReadTest, ComputedAsTheProgramLoads) {
  RosterRead read;
  std::ostringstream err;
  ASSERT_EQ(ReadRosterBytes("\"DOE JANE\",120.4,36,64,9,12.5,5.75\r\n", Sex::female, "X: ", read, err), 0);
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].entry.weight, 120) << "the weight in whole pounds";
  ASSERT_TRUE(read.records[0].composition.has_value());
  EXPECT_EQ(*read.records[0].composition, read.records[0].entry.composition);
  EXPECT_GT(*read.records[0].composition, 0);
  EXPECT_LT(*read.records[0].composition, 100);
}

}  // namespace
}  // namespace report

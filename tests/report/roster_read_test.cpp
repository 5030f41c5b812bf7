// A roster file's bytes read whole, as the batch commands read them.
#include "report/roster_read.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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
      // In range by the percentage, out by the entry: the line says why.
      {"a measurement of 0", Sex::male, "\"A\",32.5,0,70\r\n", 0, 1,
       "X: warning: record 1 \"A\": composition 35.77 is out of range: a measurement is 0 or less (an empty or "
       "mistyped field)\n",
       ""},
      {"a height off the quarter inch", Sex::male, "\"A\",32.5,15.25,70\r\n\"B\",30.1,15.1,70.1\r\n", 0, 2,
       "X: warning: record 2 \"B\": composition 89.93 is out of range: the height is between two quarter inches of "
       "the height table (48 to 84.75)\n",
       ""},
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

struct Outcome {
  int status = 0;
  RosterRead read;
  std::string err;
};

Outcome Read(const std::string& bytes, Sex sex) {
  Outcome o;
  std::ostringstream err;
  o.status = ReadRosterBytes(bytes, sex, "X: ", o.read, err);
  o.err = err.str();
  return o;
}

// Empty when the two readings agree in every byte and bit.
std::string Difference(const Outcome& a, const Outcome& b) {
  if (a.status != b.status || a.err != b.err || a.read.warnings != b.read.warnings)
    return "status, message or warnings: " + a.err + a.read.warnings + " | " + b.err + b.read.warnings;
  if (a.read.records.size() != b.read.records.size()) return "record count";
  for (size_t i = 0; i < a.read.records.size(); ++i) {
    const RosterRecord& x = a.read.records[i];
    const RosterRecord& y = b.read.records[i];
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    bool same = x.entry.name == y.entry.name && x.composition.has_value() == y.composition.has_value() &&
                (!x.composition || bits(*x.composition) == bits(*y.composition));
    for (const model::Field& f : model::ConstantsFor(a.read.sex).fields)
      same = same && bits(x.entry.*f.member) == bits(y.entry.*f.member);
    if (!same) return "record " + std::to_string(i + 1);
  }
  return {};
}

// Files of records in the saved shape mixed with shapes only the general reader takes (LF line
// ends, blanks, signs, exponents, names without quotes), now and then cut short or with more than
// a roster holds: read as they are, and with a blank before every record, which the general
// reader passes over and the short way never takes, they come out the same.
TEST(RosterReadTest, TheShortWayReadsFilesAsTheGeneralReaderDoes) {
  std::mt19937 random(11);
  const auto number = [&] {
    const int quarters = std::uniform_int_distribution<int>(0, 4 * 120)(random);
    std::string text = std::to_string(quarters / 4);
    if (quarters % 4 != 0) text += std::string(".") + (quarters % 4 == 1 ? "25" : quarters % 4 == 2 ? "5" : "75");
    switch (std::uniform_int_distribution<int>(0, 12)(random)) {
      case 0: return "-" + text;
      case 1: return text + "E0";
      case 2: return "0" + text + "0";
      case 3: return text + ".3";  // a second point: the general reader stops at it
      default: return text;
    }
  };
  for (int file = 0; file < 3000; ++file) {
    const Sex sex = file % 2 == 0 ? Sex::male : Sex::female;
    const size_t fields = model::ConstantsFor(sex).fields.size();
    std::vector<std::string> records;
    const int count = std::uniform_int_distribution<int>(0, file % 50 == 0 ? 101 : 30)(random);
    for (int r = 0; r < count; ++r) {
      const bool odd = std::uniform_int_distribution<int>(0, 4)(random) == 0;
      std::string line = odd && r % 3 == 0 ? "NAME " + std::to_string(r) + " ," : "\"NAME " + std::to_string(r) + "\",";
      for (size_t f = 0; f < fields; ++f) {
        line += number();
        line += f + 1 < fields ? (odd && r % 3 == 1 ? " , " : ",") : (odd && r % 3 == 2 ? "\n" : "\r\n");
      }
      records.push_back(line);
    }
    if (!records.empty() && std::uniform_int_distribution<int>(0, 9)(random) == 0)
      records.back().resize(records.back().size() / 2);  // the file ends inside the record
    std::string saved, blanks;
    for (const std::string& line : records) {
      saved += line;
      blanks += " " + line;
    }
    const std::string problem = Difference(Read(saved, sex), Read(blanks, sex));
    ASSERT_TRUE(problem.empty()) << testing::PrintToString(saved) << ": " << problem;
  }
}

}  // namespace
}  // namespace report

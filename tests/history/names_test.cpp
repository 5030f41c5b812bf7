#include "history/names.h"

#include <gtest/gtest.h>

#include <string>

namespace history {
namespace {

TEST(MatchKey, OneStudentWhateverTheCaseAndTrailingBlanks) {
  const struct {
    std::string a, b;
  } same[] = {
      {"SMITH JOHN     ", "smith john"},
      {"Smith John", "SMITH JOHN   "},
      {"M\x81LLER", "M\x9ALLER"},          // ü Ü
      {"\x94", "\x99"}, {"\x84", "\x8E"},  // ö Ö, ä Ä
      {"REN\x82", "REN\x90"},              // é É
      {"\x87", "\x80"}, {"NU\xA4" "EZ", "NU\xA5" "EZ"},  // ç Ç, ñ Ñ
      {"\x86", "\x8F"}, {"\x91", "\x92"},  // å Å, æ Æ
  };
  for (const auto& c : same) {
    EXPECT_EQ(MatchKey(c.a), MatchKey(c.b)) << c.a << " / " << c.b;
    // The comparison without keys agrees, either way round.
    EXPECT_TRUE(SameStudentName(c.a, c.b)) << c.a << " / " << c.b;
    EXPECT_TRUE(SameStudentName(c.b, c.a)) << c.a << " / " << c.b;
  }
}

TEST(MatchKey, TwoStudentsWhereTheNamesReallyDiffer) {
  const struct {
    std::string a, b;
  } different[] = {
      {" SMITH", "SMITH"},        // a leading blank is part of the name
      {"SMITH  JOHN", "SMITH JOHN"},
      {"M\x81LLER", "MULLER"},    // ü is not u
      {"\x99", "\x9A"},           // Ö is not Ü
      {"\xE1", "\x9A"},           // ß has no capital of its own
      {"SMITH", "SMITHS"}, {"", "A"},
  };
  for (const auto& c : different) {
    EXPECT_NE(MatchKey(c.a), MatchKey(c.b)) << c.a << " / " << c.b;
    EXPECT_FALSE(SameStudentName(c.a, c.b)) << c.a << " / " << c.b;
    EXPECT_FALSE(SameStudentName(c.b, c.a)) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace history

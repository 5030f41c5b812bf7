#include "history/names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "format/cp437.h"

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
      {"\xE5MITH", "\xE4MITH"},            // σ Σ
      {"\xED" "IL", "\xE8" "IL"},           // φ Φ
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
      {"\xE0", "\xE2"},           // α is not Γ (the code page has no capital alpha)
      {"\xE5", "\xE8"},           // σ is not Φ
      {"SMITH", "SMITHS"}, {"", "A"},
  };
  for (const auto& c : different) {
    EXPECT_NE(MatchKey(c.a), MatchKey(c.b)) << c.a << " / " << c.b;
    EXPECT_FALSE(SameStudentName(c.a, c.b)) << c.a << " / " << c.b;
    EXPECT_FALSE(SameStudentName(c.b, c.a)) << c.a << " / " << c.b;
  }
}

// The key of a one-letter name is that letter as typed entry and the import store it: one
// table for all three, so no student is spelled one way on a screen and another in the history.
TEST(MatchKey, EveryByteKeyedAsTheNamesAreStoredInCapitals) {
  for (int b = 1; b < 256; ++b) {
    if (b == ' ') continue;  // a trailing blank is no part of a key
    const std::string letter(1, static_cast<char>(b));
    const char32_t shown = format::Cp437ToUnicode(static_cast<uint8_t>(b));
    const std::optional<uint8_t> capital = format::UnicodeToCp437(format::UpperCaseInCp437(shown));
    ASSERT_TRUE(capital) << b;
    EXPECT_EQ(MatchKey(letter), std::string(1, static_cast<char>(*capital))) << b;
  }
}

}  // namespace
}  // namespace history

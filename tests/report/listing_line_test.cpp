// A listing line written straight into the output gives the line the screen's general printing
// makes: the number and name, the tab to column 20, each measurement through its picture.
#include "report/listing_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace report {
namespace {

using model::Sex;
using model::StudentEntry;

std::string Short(Sex sex, int number, const StudentEntry& e, std::optional<float> composition) {
  std::string out = "before\n";
  AppendListingLine(out, sex, number, e, composition);
  return out;
}

std::string General(Sex sex, int number, const StudentEntry& e, std::optional<float> composition) {
  return "before\n" + ListingLineText(sex, number, e, composition) + "\n";
}

// Every measurement of both sexes at once, so that each field is seen with every value.
StudentEntry AllAt(float v, std::string name = "SMITH JOHN     ") {
  return {std::move(name), v, v, v, v, v, v, v, 0};
}

TEST(ListingLine, EveryQuarterInchInEveryField) {
  for (const Sex sex : {Sex::male, Sex::female}) {
    for (int q = -4 * 20; q <= 4 * 1100; ++q) {
      const StudentEntry e = AllAt(static_cast<float>(q) / 4);
      ASSERT_EQ(Short(sex, 7, e, 21.5f), General(sex, 7, e, 21.5f)) << q;
    }
  }
}

TEST(ListingLine, EveryCompositionHundredth) {
  const StudentEntry e = AllAt(32.25f);
  for (int h = -40000; h <= 40000; ++h) {
    const float c = static_cast<float>(h) / 100.0f;
    ASSERT_EQ(Short(Sex::female, 12, e, c), General(Sex::female, 12, e, c)) << h;
  }
  EXPECT_EQ(Short(Sex::male, 12, e, std::nullopt), General(Sex::male, 12, e, std::nullopt));
}

// Numbers up to and past 100 with names of every length: the measurements go over the end of a
// long number and name as they do on the screen.
TEST(ListingLine, NumbersAndNamesOfEveryLength) {
  for (const Sex sex : {Sex::male, Sex::female}) {
    for (const int number : {1, 9, 10, 99, 100, 101, 1000, 32767}) {
      for (size_t length = 0; length <= 60; ++length) {
        const StudentEntry e = AllAt(14.75f, std::string(length, 'N'));
        ASSERT_EQ(Short(sex, number, e, 17.83f), General(sex, number, e, 17.83f)) << number << " " << length;
      }
    }
  }
}

// Every byte of a name reaches the line as the screen shows it.
TEST(ListingLine, EveryByteOfANameAsTheScreenShowsIt) {
  for (int byte = 0; byte < 256; ++byte) {
    const StudentEntry e = AllAt(30.5f, std::string("A") + static_cast<char>(byte) + "Z");
    ASSERT_EQ(Short(Sex::male, 3, e, 12.5f), General(Sex::male, 3, e, 12.5f)) << byte;
  }
}

}  // namespace
}  // namespace report

// Numbers as text: the plain, record and picture forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "format/error.h"
#include "format/fakes.h"
#include "format/number_text.h"
#include "format/print.h"

namespace format {
namespace {

using fake::RecordingOutput;

// The value table: one value in its three printed forms.
struct TableRow {
  float value;
  // Printed as an item: a blank or minus in front and a blank behind. The record form has neither
  // blank.
  const char* plain;
  const char* record;
  const char* picture;  // through "###.##"; nullptr where it overflows
};

// The two smallest values show where the fixed form ends: .0000001 needs seven decimals and stays
// fixed, while .00000015 would need eight and turns to an exponent. 12345678 has eight digits, so
// it is rounded to seven, 1.234568, and also takes the exponent.
const TableRow kValueTable[] = {
    {17.5f, " 17.5 ", "17.5", " 17.50"},
    {0.25f, " .25 ", ".25", "  0.25"},
    {-3.0f, "-3 ", "-3", " -3.00"},
    {-0.5f, "-.5 ", "-.5", " -0.50"},
    {1.0f / 3.0f, " .3333333 ", ".3333333", "  0.33"},
    {100.0f, " 100 ", "100", "100.00"},
    {12345678.0f, " 1.234568E+07 ", "1.234568E+07", nullptr},
    {0.0000001f, " .0000001 ", ".0000001", "  0.00"},
    {0.00000015f, " 1.5E-07 ", "1.5E-07", "  0.00"},
};

TEST(ValueTable, EveryRowInAllThreeForms) {
  for (const TableRow& row : kValueTable) {
    SCOPED_TRACE(row.record);
    RecordingOutput out;
    // With Sep::None no line end follows, so the recorded bytes are just the item's own text.
    PrintItems(out, {Item(row.value, Sep::None)});
    EXPECT_EQ(out.bytes(), row.plain);
    EXPECT_EQ(RecordNumberText(row.value), row.record);
    const std::string formatted = FormatNumber("###.##", row.value);
    if (row.picture != nullptr) {
      EXPECT_EQ(formatted, row.picture);
    } else {
      // An overflowing picture starts with a percent sign; the exact text after it is checked in
      // the picture cases below.
      EXPECT_EQ(formatted.substr(0, 1), "%");
    }
  }
}

TEST(IntegerText, SignCharacterThenDigits) {
  EXPECT_EQ(IntegerText(0), " 0");
  EXPECT_EQ(IntegerText(7), " 7");
  EXPECT_EQ(IntegerText(-32768), "-32768");
  EXPECT_EQ(IntegerText(32767), " 32767");
  // The lowest long has no positive counterpart, so negating it before taking digits would
  // overflow. The expected text is that of a 64-bit long.
  EXPECT_EQ(IntegerText(std::numeric_limits<long>::min()), "-9223372036854775808");
}

struct RealCase {
  float value;
  const char* text;
};

TEST(RealText, FixedAndExponentForms) {
  // The choice of form depends on the digits left after rounding, not on size alone: .01 is fixed,
  // but .01234567 needs eight decimals and gets an exponent. Negative zero prints without a minus.
  const RealCase cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},        // n + e = 8
      {0.01f, " .01"},                 // stored just below 0.01: the rounding carries
      {0.00001f, " .00001"},
      {0.00000001f, " 1E-08"},         // e = -8
      {0.01234567f, " 1.234567E-02"},  // e = -9
      {123.4567f, " 123.4567"},
      {-0.0000001f, "-.0000001"},
      {1e11f, " 1E+11"},
      {-3.4028235e38f, "-3.402823E+38"},
      {1.17549435e-38f, " 1.175494E-38"},
      {17.83f, " 17.83"},
      {1.4e-45f, " 1.401298E-45"},  // the smallest single: 105 exact digits
  };
  for (const RealCase& c : cases) EXPECT_EQ(RealText(c.value), c.text) << c.text;
}

TEST(RealText, RoundsTheExactStoredValueHalvesAwayFromZero) {
  // Exact halves at the eighth digit: half to even would give 1234568 both times.
  EXPECT_EQ(RealText(1234567.5f), " 1234568");
  EXPECT_EQ(RealText(1234568.5f), " 1234569");
  // Rounding works on the magnitude and the sign is added to the result, so the negative half
  // moves down to -1234569.
  EXPECT_EQ(RealText(-1234568.5f), "-1234569");
  // Stored as 1.00510048866...: rounding first to eight digits would make it 1.005101.
  EXPECT_EQ(RealText(1.0051004886627197f), " 1.0051");
}

// Infinity keeps its sign but takes the digits of the largest single, 3.4028235E+38 cut to seven,
// and the record form does the same.
TEST(RealText, ValuesNoSingleShouldHoldPrintAsTheLargestOrZero) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(RealText(inf), " 3.402823E+38");
  EXPECT_EQ(RealText(-inf), "-3.402823E+38");
  EXPECT_EQ(RealText(std::numeric_limits<float>::quiet_NaN()), " 0");
  EXPECT_EQ(RecordNumberText(Value(inf)), "3.402823E+38");
}

// Text values come back in double quotes, with the blank inside kept.
TEST(RecordNumberText, NoLeadingBlankForAnyKind) {
  EXPECT_EQ(RecordNumberText(Value(42)), "42");
  EXPECT_EQ(RecordNumberText(Value(-42)), "-42");
  EXPECT_EQ(RecordNumberText(Value(32.25f)), "32.25");
  EXPECT_EQ(RecordNumberText(Value(std::string("A B"))), "\"A B\"");
}

struct PictureCase {
  const char* picture;
  // A double, so that values beyond a single's range, such as 1e300 and 5e-324, can be tried.
  double value;
  const char* text;
};

TEST(FormatNumber, Pictures) {
  // The sign takes up one position of the field: -99 fits "###" but -100 needs four and overflows.
  // The fit is judged after rounding, so 99.5 in "##" becomes 100 and overflows. An overflowing
  // number is written out in full up to four positions too many, sign included; 1234567 in "##" is
  // five over and switches to the exponent form.
  const PictureCase cases[] = {
      {"##", 7, " 7"},
      {"##", 55, "55"},
      {"##", 100, "%100"},
      {"##", -5, "-5"},
      {"##", 0, " 0"},
      {"##", 0.4, " 0"},
      {"##", 99.5, "%100"},  // rounding pushes it out of the field
      {"##", 2.5, " 3"},
      {"##", -2.5, "-3"},
      {"###", 17.5, " 18"},
      {"###", -99, "-99"},
      {"###", -100, "%-100"},
      {"###.##", 32.25, " 32.25"},
      {"###.##", 0, "  0.00"},
      {"###.##", 999.99, "999.99"},
      {"###.##", 1000, "%1000.00"},
      {"###.##", -999, "%-999.00"},
      {"###.##", 0.125, "  0.13"},  // exact half
      {"###.##", -0.125, " -0.13"},
      {"###.##", 0.005, "  0.01"},
      {"###.##", 12345678, "%1.234568E+07"},
      {"###.## ", 32.25, " 32.25 "},
      {"###    ", 17, " 17    "},
      {"#.##", -0.5, "-.50"},  // no room left for the zero
      {"##", 999999, "%999999"},        // four extra positions
      {"##", 1234567, "%1.234567E+06"},  // five
      {"##", -99999, "%-99999"},
      {"##", 1e300, "%1E+300"},  // three exponent digits from 100 on
      {"###.##", 5e-324, "  0.00"},
  };
  for (const PictureCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.picture, c.value), c.text) << c.picture << " " << c.value;
  }
}

// Widening a single to double is exact, so the digits seen here are those stored, not the ones
// typed in the source.
TEST(FormatNumber, RoundsTheStoredSingleNotItsDecimalText) {
  // 2.675 is stored as 2.67499995...; 1.005 as 1.00499999...; 999.995 as 999.99499...
  EXPECT_EQ(FormatNumber("###.##", 2.675f), "  2.67");
  EXPECT_EQ(FormatNumber("###.##", 1.005f), "  1.00");
  // Rounding the typed decimal would carry to 1000.00 and overflow the field; the stored value
  // stays below the half and fits.
  EXPECT_EQ(FormatNumber("###.##", 999.995f), "999.99");
  // 0.375 is exact, so this is a true half.
  EXPECT_EQ(FormatNumber("###.##", 0.375f), "  0.38");
  EXPECT_EQ(FormatNumber("##", 0.5f), " 1");
}

TEST(FormatNumber, PictureWithoutADigitFieldIsRefused) {
  try {
    FormatNumber("abc", 1);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), ErrorCode::kBadArgument);
  }
}

TEST(FormatNumber, CharactersAroundTheFieldAreCopied) {
  EXPECT_EQ(FormatNumber("(##)", 5), "( 5)");
  // This field has no position before the point, so 0.25 is written without its zero and still
  // fits.
  EXPECT_EQ(FormatNumber("x.##y", 0.25), "x.25y");
}

}  // namespace
}  // namespace format

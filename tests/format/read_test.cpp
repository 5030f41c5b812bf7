// Reading records and lines back, and text to number.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "format/answer.h"
#include "format/error.h"
#include "format/fakes.h"
#include "format/number_text.h"
#include "format/record.h"
#include "support/format_error.h"

namespace format {
namespace {

using fake::RecordingOutput;
using fake::StringSource;

using testing_support::FormatErrorOf;

TEST(ReadTextItem, Rules) {
  struct Case {
    const char* bytes;
    std::vector<std::string> items;
    const char* left;  // what the last read leaves
  };
  // A quoted item runs to the next quote and keeps blanks, commas and line ends. An unquoted one
  // loses the blanks around it and ends at a comma or a line end. The delimiter after an item is
  // taken with it, CR LF as one, together with blanks that stand before it. The byte 0x1A ends the
  // data and is left unread.
  const Case cases[] = {
      {"\"Smith, John\"  ,12", {"Smith, John"}, "12"},
      {"JOHN SMITH    ,12", {"JOHN SMITH"}, "12"},
      {"   ABC\r\nDEF", {"ABC"}, "DEF"},
      {"\"  A B  \"\r\n", {"  A B  "}, ""},
      {"\"two\r\nlines\",x", {"two\r\nlines"}, "x"},
      {"\"AB\"C,D", {"AB", "C"}, "D"},  // the rest after the quote is the next item
      {"A,,B", {"A", "", "B"}, ""},
      {"A\rB", {"A", "B"}, ""},  // CR alone ends a line too
      {"A\nB,C", {"A", "B"}, "C"},  // so does LF alone, as Linux editors write it
      {"\"NAME\"\n\"NEXT\"", {"NAME", "NEXT"}, ""},
      {"A\r\nB\n\rC", {"A", "B", ""}, "C"},  // LF then CR are two line ends
      {"\"open to the end", {"open to the end"}, ""},
      {"ABC\x1a" "DEF", {"ABC"}, "\x1a" "DEF"},
      {"\"AB\x1a" "CD\"", {"AB"}, "\x1a" "CD\""},
      {"\"SAYS \"HI\"\"", {"SAYS ", "HI\"\""}, ""},  // a quote inside splits the text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    StringSource in(c.bytes);
    // The reads share one source, so each item starts where the one before it stopped, and only
    // the last position is compared with `left`.
    for (const std::string& item : c.items) EXPECT_EQ(ReadTextItem(in), item);
    EXPECT_EQ(in.rest(), c.left);
  }
}

TEST(ReadNumberItem, Rules) {
  struct Case {
    const char* bytes;
    std::vector<float> items;
    const char* left;
  };
  // Blanks before a number are skipped, and a blank after it ends it. Blanks followed by a comma
  // count as one delimiter, so "12  ,  13" gives two items and no empty one between. An empty item
  // and one that is not a number both read as 0.
  const Case cases[] = {
      {"17.5,.25,-3\r\n", {17.5f, 0.25f, -3.0f}, ""},
      {"  12  ,  13  \r\nX", {12.0f, 13.0f}, "X"},
      {"1 2,3", {1.0f, 2.0f, 3.0f}, ""},  // a space ends a number
      {",5", {0.0f, 5.0f}, ""},
      {"1.5E3\r", {1500.0f}, ""},
      {"ABC,4", {0.0f, 4.0f}, ""},
      {"7\x1a", {7.0f}, "\x1a"},
      {"30\n15\n", {30.0f, 15.0f}, ""},  // an LF ends a number too
      {"1.5 \n\"X\"", {1.5f}, "\"X\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    StringSource in(c.bytes);
    for (const float v : c.items) EXPECT_EQ(ReadNumberItem(in), v);
    EXPECT_EQ(in.rest(), c.left);
  }
}

TEST(ReadItem, NothingLeftIsError62) {
  const char* sources[] = {"", "   ", "\x1a", "A,", "\x1a" "ABC"};
  for (const char* bytes : sources) {
    StringSource text(bytes);
    StringSource number(bytes);
    if (std::string_view(bytes) == "A,") {
      ReadTextItem(text);
      ReadTextItem(number);
    }
    EXPECT_EQ(FormatErrorOf([&] { ReadTextItem(text); }), ErrorCode::kPastEnd) << bytes;
    EXPECT_EQ(FormatErrorOf([&] { ReadNumberItem(number); }), ErrorCode::kPastEnd) << bytes;
  }
}

TEST(ReadNumberItem, ANumberNoSingleCanHoldIsAnOverflow) {
  StringSource in("1E+40,-1E+39,3.4E+38\r\n");
  EXPECT_EQ(FormatErrorOf([&] { ReadNumberItem(in); }), ErrorCode::kOverflow);
  EXPECT_EQ(FormatErrorOf([&] { ReadNumberItem(in); }), ErrorCode::kOverflow);
  EXPECT_FLOAT_EQ(ReadNumberItem(in), 3.4E+38f);
}

TEST(AtEndOfFile, RightAfterTheLastRecordAndItsLineEnd) {
  // The roster layout: name and three measurements.
  for (const char* tail : {"", "\x1a", "\x1a\r\n"}) {
    StringSource in(std::string("\"ADAMS\",33.5,15,70.25\r\n\"BAKER\",36,16.5,72\r\n") + tail);
    int records = 0;
    while (!AtEndOfFile(in)) {
      ReadTextItem(in);
      for (int i = 0; i < 3; ++i) ReadNumberItem(in);
      ++records;
    }
    EXPECT_EQ(records, 2);
    EXPECT_EQ(FormatErrorOf([&] { ReadTextItem(in); }), ErrorCode::kPastEnd);
  }
}

TEST(AtEndOfFile, LastTextItemTakesItsLineEndToo) {
  StringSource in("ADAMS\r\n");
  EXPECT_FALSE(AtEndOfFile(in));
  // Reading the item also takes the CR LF, so no bytes remain to make the next check false.
  EXPECT_EQ(ReadTextItem(in), "ADAMS");
  EXPECT_TRUE(AtEndOfFile(in));
}

TEST(ReadWholeLine, Rules) {
  struct Case {
    const char* bytes;
    std::vector<std::string> lines;
    const char* left;
  };
  // A whole line keeps its quotes, commas and trailing blanks; only the line end is removed. CR LF
  // is one line end, but LF followed by CR is two, so "A\n\rB" has an empty line in the middle. A
  // last line without a line end is still returned.
  const Case cases[] = {
      {"He said \"hi, there\"  \r\nnext", {"He said \"hi, there\"  "}, "next"},
      {"\r\n\r\nX", {"", ""}, "X"},
      {"A\nB\rC", {"A", "B", "C"}, ""},  // CR, CR LF and LF alone each end a line
      {"A\n\rB\r\n", {"A", "", "B"}, ""},
      {"X\n\nY", {"X", ""}, "Y"},
      {"LAST", {"LAST"}, ""},
      {"AB\x1a" "CD", {"AB"}, "\x1a" "CD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    StringSource in(c.bytes);
    for (const std::string& line : c.lines) EXPECT_EQ(ReadWholeLine(in), line);
    EXPECT_EQ(in.rest(), c.left);
  }
}

TEST(ReadWholeLine, NulBytesAreDropped) {
  // The length is given because the literal holds NUL bytes, and without it the string would stop
  // after "A". The seven bytes are A, NUL, B, NUL, CR, LF and C.
  StringSource in(std::string("A\0B\0\r\nC", 7));
  EXPECT_EQ(ReadWholeLine(in), "AB");
  EXPECT_EQ(in.rest(), "C");
}

TEST(ReadWholeLine, NothingLeftIsError62) {
  StringSource in("X\r\n");
  ReadWholeLine(in);
  EXPECT_EQ(FormatErrorOf([&] { ReadWholeLine(in); }), ErrorCode::kPastEnd);
  StringSource eof("\x1a");
  EXPECT_EQ(FormatErrorOf([&] { ReadWholeLine(eof); }), ErrorCode::kPastEnd);
}

// Writes one value as a record of its own and reads it back from the bytes. The text has at most
// seven digits, so a value that needs more comes back as the single nearest to the shortened text.
// The check inside also makes sure the read took the whole record.
float RoundTrip(float v) {
  RecordingOutput file(0);
  WriteRecord(file, {v});
  StringSource in(file.bytes());
  const float back = ReadNumberItem(in);
  EXPECT_TRUE(AtEndOfFile(in));
  return back;
}

TEST(RecordRoundTrip, SevenDigitsComeBackUnchanged) {
  EXPECT_EQ(RoundTrip(17.83f), 17.83f);
  EXPECT_EQ(RoundTrip(32.25f), 32.25f);
  EXPECT_EQ(RoundTrip(-0.5f), -0.5f);
  // Eight digits do not fit: the record holds 1.234568E+07, which reads back as 12345680.
  EXPECT_EQ(RoundTrip(12345678.0f), 12345680.0f);
  // Every measurement in hundredths up to 999.99.
  for (int k = 0; k < 100000; ++k) {
    // The quotient has at most five digits, so the seven of the record hold it exactly, and the
    // nearest single to that text is the same value again.
    const float v = static_cast<float>(k) / 100.0f;
    ASSERT_EQ(RoundTrip(v), v) << k;
  }
}

TEST(RecordRoundTrip, OneThirdComesBackAsTheNeighbourNearestPoint3333333) {
  const float third = 1.0f / 3.0f;
  const float back = RoundTrip(third);
  EXPECT_EQ(back, 0.3333333f);
  EXPECT_NE(back, third);
  // Singles near one third lie about 3E-8 apart. One third itself is stored as about 0.33333334
  // and the neighbour below as about 0.33333331, which is closer to the written .3333333.
  EXPECT_EQ(back, std::nextafter(third, 0.0f));
}

TEST(RecordRoundTrip, QuotedTextKeepsCommasAndSpaces) {
  RecordingOutput file(0);
  WriteRecord(file, {std::string(" O'NEIL, PAT "), 33.5f, 15, 70.25f});
  StringSource in(file.bytes());
  EXPECT_EQ(ReadTextItem(in), " O'NEIL, PAT ");
  EXPECT_EQ(ReadNumberItem(in), 33.5f);
  // The 15 was written as an integer; a record keeps no type, so it reads back as a single like
  // the others.
  EXPECT_EQ(ReadNumberItem(in), 15.0f);
  EXPECT_EQ(ReadNumberItem(in), 70.25f);
  EXPECT_TRUE(AtEndOfFile(in));
}

TEST(TextToNumber, Conversions) {
  struct Case {
    const char* text;
    double value;
  };
  // Blanks, tabs and line ends are dropped wherever they stand, so "1 2" is 12. Reading stops at
  // the first character that does not fit, and an exponent without digits is ignored. D works as E
  // does. Hexadecimal values that fit 16 bits are taken as signed, so &HFFFF is 65535 - 65536 =
  // -1, while &H10000 stays 65536.
  const Case cases[] = {
      {"", 0},           {"abc", 0},          {"  12", 12},        {"1 2", 12},
      {"\t\n-1 . 5", -1.5}, {"1\r2", 12},     {"+7", 7},           {".5", 0.5},
      {"1.5E3", 1500},   {"1.5d-2", 0.015},   {"2e+2", 200},       {"2 E 2", 200},
      {"12abc", 12},     {"1.2.3", 1.2},      {"-", 0},            {"1e", 1},
      {"1e+", 1},        {"3,4", 3},          {"&H1F", 31},        {"&hff", 255},
      {"&HFFFF", -1},    {"&H7FFF", 32767},   {"&O17", 15},        {"&o777", 511},
      {"&H1G", 1},       {"&", 0},            {"&X1", 0},          {"&H10000", 65536},
      {"&H10000000000000001", 18446744073709551617.0},
      {"E5", 0},         {".", 0},            {"0.000", 0},        {"-0", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextToNumber, OutOfRangeGoesToInfinityOrZero) {
  EXPECT_TRUE(std::isinf(TextToNumber("1E400")));
  EXPECT_LT(TextToNumber("-1E400"), 0);
  // The exponent has more digits than a 32-bit integer holds, and the result must still be
  // infinity.
  EXPECT_TRUE(std::isinf(TextToNumber("1E99999999999999999999")));
  EXPECT_EQ(TextToNumber("1E-400"), 0);
  EXPECT_TRUE(std::isinf(TextToSingle("1E39")));
  // This value lies exactly halfway between the largest single and 2^128, and a tie there rounds
  // to infinity.
  EXPECT_TRUE(std::isinf(TextToSingle("340282356779733661637539395458142568448")));
  EXPECT_EQ(TextToSingle("1E-50"), 0);
  EXPECT_EQ(TextToSingle("0.0000000000000000000000000000000000000000000000000001"), 0);
}

// Quarter-inch texts are read without the general conversion; the rest, and look-alikes that are
// not quarters, go through it: both give the nearest single.
TEST(TextToSingle, QuartersAndTheirLookAlikes) {
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"32.5", 32.5f},     {"15.25", 15.25f},       {".75", 0.75f},          {"70", 70.0f},
      {"1.", 1.0f},        {"007.50", 7.5f},        {"99999.75", 99999.75f}, {"123456", 123456.0f},
      {"3.125", 3.125f},   {"3.1", 3.1f},           {"-2.25", -2.25f},       {"2.2500", 2.25f},
      {"1 2.5", 12.5f},    {"12.5E1", 125.0f},      {"0", 0.0f},             {".", 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToSingle(c.text), c.value) << '"' << c.text << '"';
}

// A hexadecimal or octal constant beyond the single range overflows as a decimal one does,
// however many digits it has.
TEST(TextToNumber, HexAndOctalBeyondTheSingleRangeOverflow) {
  const std::string hex40 = "&H" + std::string(40, 'F');     // about 1.5E+48
  const std::string octal50 = "&O" + std::string(50, '7');   // about 1.4E+45
  const std::string hex300 = "&H" + std::string(300, 'F');   // past the double range
  for (const std::string& text : {hex40, octal50, hex300}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(std::isinf(TextToSingle(text)));
    StringSource in(text + "\r\n");
    EXPECT_EQ(FormatErrorOf([&] { ReadNumberItem(in); }), ErrorCode::kOverflow);
    EXPECT_EQ(ParseAnswer(text, InputKind::Single).status, ParsedAnswer::Status::Overflow);
    EXPECT_EQ(ParseAnswer(text, InputKind::Integer).status, ParsedAnswer::Status::Overflow);
  }
  EXPECT_GT(TextToNumber(hex40), 1E48);
  EXPECT_TRUE(std::isinf(TextToNumber(hex300)));
  // Within the range it is a number like any other.
  EXPECT_EQ(TextToSingle("&H" + std::string(20, 'F')), 1.2089258E+24f);
}

TEST(TextToSingle, NearestSingleToTheDecimalText) {
  EXPECT_EQ(TextToSingle(".3333333"), 0.3333333f);
  EXPECT_EQ(TextToSingle("17.83"), 17.83f);
  // Blanks are dropped after the sign and around the point too, so this is the text -17.83.
  EXPECT_EQ(TextToSingle("-1 7 . 8 3"), -17.83f);
  // Just below the midpoint of two singles: through the nearest double it would land on the
  // midpoint and round up.
  EXPECT_EQ(TextToSingle("1.00000017881393432617187499"), std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(TextToSingle("&H20"), 32.0f);
}

TEST(ToInteger16, HalvesToEvenAndOverflow) {
  struct Case {
    double value;
    int result;  // 0 with overflow set
    bool overflow;
  };
  const Case cases[] = {
      {2.5, 2, false},          {3.5, 4, false},          {-2.5, -2, false},        {-3.5, -4, false},
      {2.4999, 2, false},       {2.5001, 3, false},       {32767.4, 32767, false},  {-32768.5, -32768, false},
      {32767.5, 0, true},       {-32768.6, 0, true},      {40000, 0, true},         {NAN, 0, true},
      {INFINITY, 0, true},
  };
  for (const Case& c : cases) {
    if (c.overflow) {
      EXPECT_EQ(FormatErrorOf([&] { ToInteger16(c.value); }), ErrorCode::kOverflow) << c.value;
    } else {
      EXPECT_EQ(ToInteger16(c.value), c.result) << c.value;
    }
  }
}

}  // namespace
}  // namespace format

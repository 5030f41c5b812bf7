// The HTML page's numbers written from their digits give the bytes of the general formatting the
// page used before: the printout's picture conversion for measurements and compositions,
// std::to_chars for the chart's coordinates, std::to_string for counts. And the writer puts every
// piece on the page in order however the page grows under it.
#include "report/page_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "format/number_text.h"

namespace report {
namespace {

std::string Written(double value, int decimals) {
  std::string page = "<td>";
  {
    PageWriter out(page);
    PutNumber(out, value, decimals);
  }
  return page;
}

std::string Stripped(const std::string& text) { return text.substr(std::min(text.size(), text.find_first_not_of(' '))); }

// How the page wrote a number before: a single that "###.##" holds through that picture, anything
// else through a picture wider than any single; leading blanks dropped.
std::string General(double value, int decimals) {
  if (decimals == 2 && value > -99.99 && value < 999.99 && static_cast<double>(static_cast<float>(value)) == value) {
    std::string text;
    format::AppendFormatted(text, "###.##", static_cast<float>(value));
    return "<td>" + Stripped(text);
  }
  std::string picture(41, '#');
  if (decimals > 0) picture += "." + std::string(static_cast<size_t>(decimals), '#');
  return "<td>" + Stripped(format::FormatNumber(picture, value));
}

// The value and the singles on either side of it.
std::vector<float> WithNeighbours(float v) {
  return {std::nextafter(v, -std::numeric_limits<float>::infinity()), v,
          std::nextafter(v, std::numeric_limits<float>::infinity())};
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// Values off the usual path: the bounds of the short ways, tiny and huge ones, both zeros, and
// what a file's "1e39" reads as.
const std::vector<float> kOddValues = {
    -99.99f, 999.99f, -99.985f, 999.985f, 99.995f, -0.005f, 0.005f, 0.0f, -0.0f, 1e-30f, -1e-30f,
    std::numeric_limits<float>::denorm_min(), 0.5f, -0.5f, 1.5f, 2.5f, -2.5f, 1e7f, -1e7f,
    9999999.5f, 16777216.0f, 1e30f, -1e30f, std::numeric_limits<float>::max(),
    std::numeric_limits<float>::lowest(), kInf, -kInf, std::numeric_limits<float>::quiet_NaN()};

TEST(PageNumbers, EveryQuarterInchBothWays) {
  for (int q = -4 * 120; q <= 4 * 1100; ++q) {
    for (const float v : WithNeighbours(static_cast<float>(q) / 4)) {
      for (const int decimals : {2, 0}) ASSERT_EQ(Written(v, decimals), General(v, decimals)) << q << " " << v << " " << decimals;
    }
  }
}

TEST(PageNumbers, EveryStoredHundredth) {
  for (int h = -40000; h <= 40000; ++h) {
    for (const float v : WithNeighbours(static_cast<float>(h) / 100.0f)) ASSERT_EQ(Written(v, 2), General(v, 2)) << h << " " << v;
  }
}

TEST(PageNumbers, WholePoundsAndOddValues) {
  for (int pounds = -50; pounds <= 2000; ++pounds) {
    for (const float v : WithNeighbours(static_cast<float>(pounds))) ASSERT_EQ(Written(v, 0), General(v, 0)) << v;
  }
  for (const float odd : kOddValues) {
    for (const float v : WithNeighbours(odd)) {
      for (const int decimals : {2, 0}) EXPECT_EQ(Written(v, decimals), General(v, decimals)) << v << " " << decimals;
    }
  }
}

// The summary's mean and median are doubles: the short way must leave those that are no single.
TEST(PageNumbers, DoublesThatAreNoSingle) {
  for (const double v : {0.1, 12.345678901234, -3.005, 999.98999999, 21.125000001, 1e-300, 1e300}) {
    for (const int decimals : {2, 0}) EXPECT_EQ(Written(v, decimals), General(v, decimals)) << v;
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> anywhere(-150.0, 1100.0);
  for (int i = 0; i < 20000; ++i) {
    const double v = anywhere(random);
    ASSERT_EQ(Written(v, 2), General(v, 2)) << v;
    const auto single = static_cast<float>(v);
    ASSERT_EQ(Written(single, 2), General(single, 2)) << single;
    ASSERT_EQ(Written(single, 0), General(single, 0)) << single;
  }
}

TEST(PageNumbers, Integers) {
  for (const long v : {0L, 1L, 9L, 10L, 99L, 100L, 101L, 999L, 1000L, 12345L, 9999999999L, -1L, -10L, -100L,
                       std::numeric_limits<long>::max(), std::numeric_limits<long>::min()}) {
    std::string page = "x";
    {
      PageWriter out(page);
      PutInteger(out, v);
    }
    EXPECT_EQ(page, "x" + std::to_string(v));
  }
}

std::string Chart(double v) {
  std::string page;
  {
    PageWriter out(page);
    PutChartNumber(out, v);
  }
  return page;
}

// The chart's coordinates as the page wrote them before: to two places, trailing zeros dropped.
std::string ChartGeneral(double v) {
  char buf[400];
  std::string s(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2).ptr - buf));
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

// Every coordinate a chart of up to 150 students in a band and up to 60 bands can have, worked
// out as the chart works them out.
TEST(PageNumbers, ChartCoordinates) {
  constexpr double kHeight = 300, kLeft = 48, kTop = 24, plotW = 580, plotH = 228;
  const double base = kTop + plotH;
  for (int maxCount = 1; maxCount <= 150; ++maxCount) {
    const double unit = plotH / maxCount;
    for (int c = 0; c <= maxCount; ++c) {
      for (const double v : {base - c * unit, base - c * unit + 4, c * unit, base - c * unit - 5}) {
        ASSERT_EQ(Chart(v), ChartGeneral(v)) << maxCount << " " << c;
      }
    }
  }
  for (int bins = 1; bins <= 60; ++bins) {
    const double barW = plotW / bins;
    for (int k = 0; k <= bins; ++k) {
      const double x = kLeft + k * barW;
      for (const double v : {x, x + 2, barW - 4, x + barW / 2}) ASSERT_EQ(Chart(v), ChartGeneral(v)) << bins << " " << k;
    }
  }
  for (const double v : {kHeight - 8, kTop + plotH / 2, kLeft - 6, base + 16}) EXPECT_EQ(Chart(v), ChartGeneral(v));
}

// Exact halves of a hundredth go to the even neighbour; a hair either side of one decides it.
TEST(PageNumbers, ChartTiesAndNearTies) {
  for (int eighths = 0; eighths <= 80000; ++eighths) {
    const double v = eighths / 8.0;
    ASSERT_EQ(Chart(v), ChartGeneral(v)) << v;
  }
  // A few last places either side of each half: the short way decides those far enough from it
  // alone and works out the product's error exactly for the nearest, so a bound set too tight or
  // too loose shows here.
  const auto nearHalf = [](double tie) {
    ASSERT_EQ(Chart(tie), ChartGeneral(tie)) << tie;
    double below = tie, above = tie;
    for (int step = 0; step < 4; ++step) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1e12);
      ASSERT_EQ(Chart(below), ChartGeneral(below)) << below;
      ASSERT_EQ(Chart(above), ChartGeneral(above)) << above;
    }
  };
  for (int h = 0; h <= 100000; ++h) nearHalf((h + 0.5) / 100);
  // Larger values, and exact halves of a hundredth among them (an eighth's 12.5 hundredths).
  for (double h = 100000; h < 1e11; h = std::floor(h * 1.01) + 1) {
    nearHalf((h + 0.5) / 100);
    nearHalf(std::floor(h / 100) + 0.125);
  }
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> anywhere(0.0, 2e9);
  for (int i = 0; i < 100000; ++i) {
    const double v = anywhere(random);
    ASSERT_EQ(Chart(v), ChartGeneral(v)) << v;
  }
  for (const double v : {-0.0, -0.004, -1.5, -12.345, 999999999.995, 1e9, 1e300, 5e-324,
                         std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(Chart(v), ChartGeneral(v)) << v;
  }
}

// Pieces of every size up to several times the room the writer makes at once, on a page that
// already holds text: the page is that text and the pieces in order, even as it moves in memory.
TEST(PageWriter, PiecesInOrderAsThePageGrows) {
  std::string expected = "<!DOCTYPE html>\n";
  std::string page = expected;
  {
    PageWriter out(page);
    std::string piece;
    for (size_t size = 0; size <= 9000; size += size < 70 ? 1 : 997) {
      piece.assign(size, static_cast<char>('a' + size % 26));
      out << piece << '|';
      expected += piece + '|';
      PutInteger(out, static_cast<long>(size));
      expected += std::to_string(size);
    }
  }
  EXPECT_EQ(page, expected);
  // A second writer carries on where the first left the page.
  {
    PageWriter out(page);
    out << "</html>\n";
  }
  EXPECT_EQ(page, expected + "</html>\n");
}

// Written to a stream, the writer holds a block and sends it when it is full: nothing reaches the
// stream before a piece no longer fits, a piece larger than the block goes out whole, and every
// byte arrives in order, the last block when the writer is gone.
TEST(PageWriter, ToAStreamABlockAtATime) {
  constexpr size_t kBlock = 8;
  std::ostringstream stream;
  std::string expected;
  {
    PageWriter out(stream, kBlock);
    out << "1234567";  // one short of the block
    expected += "1234567";
    EXPECT_EQ(stream.str(), "");
    out << '8';  // the block exactly full, still held
    expected += '8';
    EXPECT_EQ(stream.str(), "");
    out << '9';  // no room: the full block goes first
    expected += '9';
    EXPECT_EQ(stream.str(), "12345678");
    const std::string large(3 * kBlock + 1, 'L');
    out << large;
    expected += large;
    EXPECT_EQ(stream.str(), "123456789");  // what was held went out before the large piece
    // Room asked across the block's end keeps what was written before it.
    char* at = out.Room(5);
    at = std::copy_n("abcde", 5, at);
    out.Wrote(at);
    expected += "abcde";
    PutInteger(out, -1234567);
    expected += "-1234567";
    for (size_t size = 0; size <= 3 * kBlock; ++size) {
      const std::string piece(size, static_cast<char>('a' + size));
      out << piece;
      expected += piece;
    }
    EXPECT_LT(stream.str().size(), expected.size());
    EXPECT_EQ(stream.str(), expected.substr(0, stream.str().size()));
  }
  EXPECT_EQ(stream.str(), expected);
}

}  // namespace
}  // namespace report

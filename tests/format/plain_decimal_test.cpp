// The short reading of plain decimals against the general text-to-number conversion, which stays
// the reference: whatever the short way takes must come out bit for bit as TextToSingle gives it.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "format/number_text.h"

namespace format {
namespace {

// Every digit a single needs to tell it from its neighbours.
std::string Shown(float v) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// Empty when PlainDecimalSingle took `text` and agrees with TextToSingle; else what went wrong.
// `mustTake`: the text is one the short way is there for.
std::string Disagreement(const std::string& text, bool mustTake) {
  const std::optional<float> plain = PlainDecimalSingle(text);
  if (!plain) return mustTake ? "'" + text + "' refused" : std::string();
  const float general = TextToSingle(text);
  if (std::bit_cast<uint32_t>(*plain) != std::bit_cast<uint32_t>(general))
    return "'" + text + "': " + Shown(*plain) + " but the general conversion gives " + Shown(general);
  return {};
}

// The spellings of a value of `h` hundredths: the shortest, with trailing zeros, with leading
// zeros, without the zero before the point.
std::vector<std::string> Spellings(int h) {
  const std::string whole = std::to_string(h / 100);
  const int cents = h % 100;
  const std::string two = std::string(1, static_cast<char>('0' + cents / 10)) + static_cast<char>('0' + cents % 10);
  std::vector<std::string> out{whole + "." + two, "00" + whole + "." + two, whole + "." + two + "0"};
  if (cents == 0) {
    out.insert(out.end(), {whole, whole + ".", "0" + whole, whole + ".0"});
  } else if (cents % 10 == 0) {
    out.push_back(whole + "." + two.substr(0, 1));
  }
  if (h < 100) out.push_back("." + two);
  return out;
}

// Every hundredth (so every quarter inch and whole pound) from 0 to past the widest measurement,
// in every spelling; all of them are plain and must be taken.
TEST(PlainDecimal, EveryHundredthInEverySpellingAsTheGeneralConversion) {
  for (int h = 0; h <= 110000; ++h) {
    for (const std::string& text : Spellings(h)) {
      const std::string problem = Disagreement(text, text.size() <= 9);
      ASSERT_TRUE(problem.empty()) << problem;
    }
  }
}

// Large plain values: every quarter up to 100000 and a sweep of integers near 2^24, where a single
// can no longer hold every integer (the general conversion rounds them; so must the short way).
TEST(PlainDecimal, QuartersAndIntegersUpToWhereSinglesThinOut) {
  for (int q = 0; q <= 4 * 100000; ++q) {
    const int h = q * 25;
    const std::string text = std::to_string(h / 100) + (h % 100 ? "." + std::to_string(h % 100) : "");
    const std::string problem = Disagreement(text, true);
    ASSERT_TRUE(problem.empty()) << problem;
  }
  for (uint32_t n = (1u << 24) - 1000; n <= (1u << 24) + 1000; ++n) {
    const std::string problem = Disagreement(std::to_string(n), n <= (1u << 24));
    ASSERT_TRUE(problem.empty()) << problem;
  }
  // Digits below 2^24 with the point anywhere: the division by a power of ten rounds as the
  // conversion of the decimal does, ties included.
  for (const std::string digits : {"16777215", "16777216", "12345678", "99999999", "33554431", "1", "5"}) {
    for (size_t at = 0; at <= digits.size(); ++at) {
      const std::string text = digits.substr(0, at) + "." + digits.substr(at);
      const std::string problem = Disagreement(text, std::stoul(digits) <= (1u << 24));
      ASSERT_TRUE(problem.empty()) << problem;
    }
  }
}

// What is not a plain decimal goes to the general conversion, whatever that makes of it.
TEST(PlainDecimal, RefusesWhatIsNotPlain) {
  for (const char* text : {"", ".", "..", "1.2.3", "-1", "+1", " 1", "1 ", "1e5", "1E5", "1d2", "&H10", "1,5",
                           "12a", "1234567890", "0000000001", "16777217", "99999999.9", "\x1a", "1\r"}) {
    EXPECT_EQ(PlainDecimalSingle(text), std::nullopt) << "'" << text << "'";
  }
}

// Random texts of digits, points, signs, blanks and exponents: whatever is taken agrees.
TEST(PlainDecimal, RandomTextsAgreeWithTheGeneralConversion) {
  std::mt19937 random(20240611);
  constexpr std::string_view kAlphabet = "0123456789000.......+- eE";
  int taken = 0;
  for (int n = 0; n < 300000; ++n) {
    std::string text(std::uniform_int_distribution<size_t>(1, 11)(random), ' ');
    for (char& c : text) c = kAlphabet[std::uniform_int_distribution<size_t>(0, kAlphabet.size() - 1)(random)];
    taken += PlainDecimalSingle(text) ? 1 : 0;
    const std::string problem = Disagreement(text, false);
    ASSERT_TRUE(problem.empty()) << problem;
  }
  EXPECT_GT(taken, 10000) << "the texts should include many plain ones";
}

// The record reader's form: the run of digits and points at the cursor, up to what ends it.
TEST(PlainDecimal, ReadsTheRunAtTheCursorAndStopsAfterIt) {
  struct Case {
    std::string_view bytes;
    std::optional<size_t> length;  // of the number read; nullopt: refused
    float value;
  };
  const Case cases[] = {
      {"40.75,64", 5, 40.75f}, {"9\r\n", 1, 9.0f},     {"12.5", 4, 12.5f}, {".5,", 2, 0.5f},
      {"7.,", 2, 7.0f},        {",5", std::nullopt, 0}, {"1.2.3,", std::nullopt, 0}, {".,", std::nullopt, 0},
      {"1234567890,", std::nullopt, 0}, {"12 ,", 2, 12.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    float value = -1;
    const char* end = ReadPlainDecimal(c.bytes.data(), c.bytes.data() + c.bytes.size(), value);
    if (!c.length) {
      EXPECT_EQ(end, nullptr);
      continue;
    }
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(static_cast<size_t>(end - c.bytes.data()), *c.length);
    EXPECT_EQ(value, c.value);
  }
}

}  // namespace
}  // namespace format

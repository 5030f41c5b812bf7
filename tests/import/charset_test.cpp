// Bytes of another character set read as UTF-8.
#include "import/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace import {
namespace {

// UTF-8 of a code point below 0x10000.
std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Windows-1252 from 0x80 to 0x9F, where it differs from Latin-1; 0 where it defines nothing.
constexpr char32_t kHighRow[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

TEST(Charset, Windows1252HighBytesAreTheirCharactersAndTheUndefinedOnesRefused) {
  ToUtf8 windows1252("WINDOWS-1252");
  for (int b = 0x80; b <= 0xFF; ++b) {
    const char32_t want = b < 0xA0 ? kHighRow[b - 0x80] : static_cast<char32_t>(b);  // Latin-1 from 0xA0
    const std::string bytes = std::string("a") + static_cast<char>(b) + "z";
    std::string text;
    const bool whole = windows1252.Convert(bytes, text);
    if (want == 0) {
      EXPECT_FALSE(whole) << std::hex << b;
      EXPECT_EQ(text, "a") << std::hex << b;  // what came before the byte
    } else {
      EXPECT_TRUE(whole) << std::hex << b;
      EXPECT_EQ(text, "a" + Utf8(want) + "z") << std::hex << b;
    }
  }
}

TEST(Charset, Utf16) {
  const struct {
    const char* what;
    const char* charset;
    std::string bytes;
    bool whole;
    std::string text;
  } cases[] = {
      {"LE, ASCII and NUL", "UTF-16LE", std::string("A\0\0\0B\0", 6), true, std::string("A\0B", 3)},
      {"BE, a Latin letter and the euro", "UTF-16BE", std::string("\0\xFC\x20\xAC", 4), true, "\xC3\xBC\xE2\x82\xAC"},
      {"LE, a surrogate pair", "UTF-16LE", std::string("\x3D\xD8\x00\xDE", 4), true, "\xF0\x9F\x98\x80"},
      {"LE, a lone low surrogate", "UTF-16LE", std::string("A\0\x00\xDC" "B\0", 6), false, "A"},
      {"BE, a high surrogate before a letter", "UTF-16BE", std::string("\0A\xD8\x00\0B", 6), false, "A"},
      {"LE, a high surrogate at the end", "UTF-16LE", std::string("A\0\x00\xD8", 4), false, "A"},
      {"LE, an odd byte at the end", "UTF-16LE", std::string("A\0B", 3), false, "A"},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(ToUtf8(c.charset).Convert(c.bytes, text), c.whole) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
  }
}

// A refused text leaves nothing behind for the next one read with the same converter.
TEST(Charset, EachTextIsReadFromTheStart) {
  ToUtf8 utf16("UTF-16LE");
  std::string text;
  EXPECT_FALSE(utf16.Convert(std::string("A\0\x3D\xD8", 4), text));
  // A low surrogate first is broken however the text before ended.
  EXPECT_FALSE(utf16.Convert(std::string("\x00\xDE" "B\0", 4), text));
  EXPECT_TRUE(utf16.Convert(std::string("C\0D\0", 4), text));
  EXPECT_EQ(text, "CD");
}

TEST(Charset, ACharacterSetTheLibraryLacksConvertsNothing) {
  std::string text = "left over";
  EXPECT_FALSE(ToUtf8("NO-SUCH-CHARACTER-SET").Convert("abc", text));
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace import

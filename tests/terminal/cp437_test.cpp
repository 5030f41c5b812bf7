#include "format/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <set>

namespace console {
namespace {

TEST(Cp437, EveryByteHasItsOwnCodePointAndComesBack) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char32_t u = format::Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_TRUE(seen.insert(u).second) << "byte " << b << " shares U+" << std::hex << static_cast<uint32_t>(u);
    const auto back = format::UnicodeToCp437(u);
    ASSERT_TRUE(back.has_value()) << "byte " << b;
    EXPECT_EQ(*back, b);
  }
}

TEST(Cp437, AsciiIsItself) {
  for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(format::Cp437ToUnicode(static_cast<uint8_t>(b)), static_cast<char32_t>(b)) << b;
}

TEST(Cp437, FrameCharactersAreBoxDrawing) {
  struct Case {
    uint8_t byte;
    const char* utf8;
  };
  const Case cases[] = {
      {201, "╔"}, {187, "╗"}, {200, "╚"}, {188, "╝"}, {186, "║"}, {205, "═"},
      {218, "┌"}, {191, "┐"}, {192, "└"}, {217, "┘"}, {179, "│"}, {196, "─"},
  };
  for (const auto& c : cases) EXPECT_EQ(format::Cp437ToUtf8(c.byte), c.utf8) << "byte " << int{c.byte};
}

TEST(Cp437, ControlBytesShowThePcPictures) {
  std::string shown;
  for (int b = 1; b < 32; ++b) shown += format::Cp437ToUtf8(static_cast<uint8_t>(b));
  EXPECT_EQ(shown, "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  EXPECT_EQ(format::Cp437ToUtf8(0x7F), "⌂");
  // Byte 0 is a blank, but not the space itself.
  EXPECT_EQ(format::Cp437ToUnicode(0), U'\u2007');
}

TEST(Cp437, UpperHalfSamples) {
  struct Case {
    uint8_t byte;
    const char* utf8;
  };
  const Case cases[] = {{0x80, "Ç"}, {0x81, "ü"}, {0x9E, "₧"}, {0xB0, "░"}, {0xDB, "█"}, {0xE1, "ß"},
                        {0xE6, "µ"}, {0xF8, "°"}, {0xFD, "²"}, {0xFE, "■"}, {0xFF, "\u00A0"}};
  for (const auto& c : cases) EXPECT_EQ(format::Cp437ToUtf8(c.byte), c.utf8) << "byte " << int{c.byte};
}

TEST(Cp437, CodePointsOutsideThePageHaveNoByte) {
  EXPECT_FALSE(format::UnicodeToCp437(U'€').has_value());
  EXPECT_FALSE(format::UnicodeToCp437(U'ő').has_value());
  EXPECT_FALSE(format::UnicodeToCp437(U'\U0001F600').has_value());
  EXPECT_EQ(format::UnicodeToCp437(U'é'), uint8_t{0x82});
}

TEST(Cp437, Utf8EncodingOfEachLength) {
  struct Case {
    char32_t cp;
    std::string bytes;
  };
  const Case cases[] = {
      {U'A', "A"},
      {U'\u00E9', "\xC3\xA9"},
      {U'\u2554', "\xE2\x95\x94"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
      {char32_t{0xD800}, "\xEF\xBF\xBD"},    // a lone surrogate is not encodable
      {char32_t{0x110000}, "\xEF\xBF\xBD"},  // nor is anything past the last plane
  };
  for (const auto& c : cases) {
    std::string out;
    format::AppendUtf8(out, c.cp);
    EXPECT_EQ(out, c.bytes) << std::hex << static_cast<uint32_t>(c.cp);
  }
}

// A glyph two columns wide (or of no width) would push the rest of its row out of place.
TEST(Cp437, EveryGlyphTakesOneTerminalColumn) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no UTF-8 locale here";
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(format::Cp437ToUnicode(static_cast<uint8_t>(b)))), 1) << "byte " << b;
  std::setlocale(LC_CTYPE, before.c_str());
}

TEST(Cp437, UpperCaseWhereThePageHasTheCapital) {
  const struct {
    char32_t lower, upper;
  } cases[] = {
      {U'a', U'A'}, {U'z', U'Z'}, {U'ü', U'Ü'}, {U'é', U'É'}, {U'ä', U'Ä'}, {U'å', U'Å'}, {U'æ', U'Æ'},
      {U'ö', U'Ö'}, {U'ñ', U'Ñ'}, {U'ç', U'Ç'},
      // No capital in the page: kept as typed.
      {U'à', U'à'}, {U'ê', U'ê'}, {U'ÿ', U'ÿ'}, {U'ß', U'ß'}, {U'á', U'á'}, {U'ø', U'ø'},
      // Already capitals, and not letters.
      {U'Ü', U'Ü'}, {U'M', U'M'}, {U'-', U'-'}, {U'1', U'1'}, {U'\u2302', U'\u2302'}};
  for (const auto& c : cases) {
    EXPECT_EQ(format::UpperCaseInCp437(c.lower), c.upper) << "U+" << std::hex << static_cast<uint32_t>(c.lower);
  }
}

// Checked against the C library's case mapping: no glyph of the page is missed.
TEST(Cp437, UpperCaseAgreesWithTheLibraryOnEveryGlyph) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no UTF-8 locale here";
  for (int b = 0; b < 256; ++b) {
    const char32_t glyph = format::Cp437ToUnicode(static_cast<uint8_t>(b));
    const auto upper = static_cast<char32_t>(std::towupper(static_cast<wint_t>(glyph)));
    const char32_t want = format::UnicodeToCp437(upper) ? upper : glyph;
    EXPECT_EQ(format::UpperCaseInCp437(glyph), want) << "byte " << b;
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

// On a terminal that shows only ASCII every byte still takes exactly one printable column, and
// a frame still reads as a frame.
TEST(Cp437, AsciiStandInsArePrintableAndKeepFramesRecognisable) {
  for (int b = 0; b < 256; ++b) {
    const char c = format::Cp437ToAscii(static_cast<uint8_t>(b));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << b << " stands in as " << int{c};
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(c, b);
    }
  }
  struct Case {
    uint8_t byte;
    char shown;
  };
  const Case cases[] = {
      {201, '+'}, {187, '+'}, {200, '+'}, {188, '+'}, {186, '|'}, {205, '='},  // double frame
      {218, '+'}, {191, '+'}, {192, '+'}, {217, '+'}, {179, '|'}, {196, '-'},  // single frame
      {0x00, ' '}, {0xFF, ' '},                                                 // the blanks
      {0x81, 'u'}, {0x8E, 'A'}, {0x9A, 'U'}, {0xA5, 'N'}, {0xE1, 'B'},           // letters
      {0xF8, 'o'}, {0xF1, '+'}, {0xDB, '#'}, {0x1A, '>'}, {0x1B, '<'},
  };
  for (const auto& c : cases) EXPECT_EQ(format::Cp437ToAscii(c.byte), c.shown) << "byte " << int{c.byte};
}

}  // namespace
}  // namespace console

#include "console/terminal/keys.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace console {
namespace {

constexpr uint8_t kShift = shift::kLeftShift;
constexpr uint8_t kCtrl = shift::kCtrl;
constexpr uint8_t kAlt = shift::kAlt;

DecodedKey Ch(uint8_t ch, uint8_t key, uint8_t held = 0) { return {KeyEvent::Char(ch, key, held)}; }
DecodedKey Ext(uint8_t code, uint8_t key, uint8_t held = 0) { return {KeyEvent::Extended(code, key, held)}; }
const DecodedKey kRefused{KeyEvent{}, true};

std::string Show(const DecodedKey& k) {
  if (k.refused) return "refused";
  char text[48];
  std::snprintf(text, sizeof text, "ch=%02X scan=%02X key=%02X held=%02X", k.event.ch, k.event.scan, k.event.key,
                k.event.held);
  return text;
}

std::string Show(const std::vector<DecodedKey>& keys) {
  std::string s;
  for (const auto& k : keys) s += "[" + Show(k) + "]";
  return s;
}

std::string Printable(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    char hex[8];
    if (c < 0x20 || c >= 0x7F) {
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      s += hex;
    } else {
      s.push_back(static_cast<char>(c));
    }
  }
  return s;
}

// Everything the bytes decode to once the terminal has gone quiet.
std::vector<DecodedKey> DecodeAll(const std::string& bytes) {
  KeyDecoder d;
  d.Feed(bytes, 1000);
  std::vector<DecodedKey> out;
  while (auto k = d.Next(1000 + KeyDecoder::kEscDelayMs)) out.push_back(*k);
  EXPECT_TRUE(d.Empty());
  return out;
}

struct Case {
  std::string bytes;
  DecodedKey expected;
};

void ExpectEach(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const auto got = DecodeAll(c.bytes);
    EXPECT_EQ(Show(got), "[" + Show(c.expected) + "]") << "bytes " << Printable(c.bytes);
  }
}

TEST(KeyDecoder, TypedCharacters) {
  ExpectEach({
      {"a", Ch('a', 0x1E)},
      {"A", Ch('A', 0x1E, kShift)},
      {"z", Ch('z', 0x2C)},
      {"1", Ch('1', 0x02)},
      {"0", Ch('0', 0x0B)},
      {"!", Ch('!', 0x02, kShift)},
      {" ", Ch(' ', 0x39)},
      {",", Ch(',', 0x33)},
      {"\\", Ch('\\', 0x2B)},
      {"~", Ch('~', 0x29, kShift)},
  });
}

TEST(KeyDecoder, EnterBackspaceTabEscAndCtrlLetters) {
  ExpectEach({
      {"\r", Ch(13, scan::kEnter)},
      {"\n", Ch(13, scan::kEnter)},
      {"\x7f", Ch(8, scan::kBackspace)},
      {"\b", Ch(8, scan::kBackspace)},
      {"\t", Ch(9, scan::kTab)},
      {"\x1b", Ch(27, scan::kEsc)},
      {"\x01", Ch(1, 0x1E, kCtrl)},  // Ctrl+A
      {"\x03", Ch(3, 0x2E, kCtrl)},  // Ctrl+C when the terminal does not take it as a signal
      {"\x1a", Ch(26, 0x2C, kCtrl)},  // Ctrl+Z
      {"\x1c", Ch(0x1C, 0x2B, kCtrl)},
  });
}

TEST(KeyDecoder, FunctionKeysInEachTerminalDialect) {
  ExpectEach({
      {"\x1bOP", Ext(0x3B, 0x3B)},      // xterm F1
      {"\x1bOS", Ext(0x3E, 0x3E)},      // xterm F4
      {"\x1b[11~", Ext(0x3B, 0x3B)},    // VT220 / rxvt F1
      {"\x1b[[A", Ext(0x3B, 0x3B)},     // Linux console F1
      {"\x1b[[E", Ext(0x3F, 0x3F)},     // Linux console F5
      {"\x1b[15~", Ext(0x3F, 0x3F)},    // F5
      {"\x1b[17~", Ext(0x40, 0x40)},    // F6
      {"\x1b[21~", Ext(0x44, 0x44)},    // F10
      {"\x1b[23~", Ext(scan::kF11, scan::kF11)},
      {"\x1b[24~", Ext(scan::kF12, scan::kF12)},
  });
}

TEST(KeyDecoder, FunctionKeysWithShiftCtrlAlt) {
  ExpectEach({
      {"\x1b[1;2P", Ext(0x54, 0x3B, kShift)},           // Shift+F1
      {"\x1bO2P", Ext(0x54, 0x3B, kShift)},             // older xterm Shift+F1
      {"\x1b[1;5P", Ext(0x5E, 0x3B, kCtrl)},            // Ctrl+F1
      {"\x1b[1;3P", Ext(0x68, 0x3B, kAlt)},             // Alt+F1
      {"\x1b[15;2~", Ext(0x58, 0x3F, kShift)},          // Shift+F5
      {"\x1b[21;5~", Ext(0x67, 0x44, kCtrl)},           // Ctrl+F10
      {"\x1b[21;3~", Ext(0x71, 0x44, kAlt)},            // Alt+F10
      {"\x1b[1;7P", Ext(0x68, 0x3B, kCtrl | kAlt)},     // Alt wins over Ctrl, as on the PC
      {"\x1b[1;6P", Ext(0x5E, 0x3B, kShift | kCtrl)},   // and Ctrl over Shift
      {"\x1b[23;2~", Ext(0x87, scan::kF11, kShift)},
      {"\x1b[24;5~", Ext(0x8A, scan::kF12, kCtrl)},
      {"\x1b[24;3~", Ext(0x8C, scan::kF12, kAlt)},
      {"\x1b[11^", Ext(0x5E, 0x3B, kCtrl)},             // rxvt Ctrl+F1
      {"\x1b[15$", Ext(0x58, 0x3F, kShift)},            // rxvt Shift+F5
  });
}

TEST(KeyDecoder, CursorAndEditingKeys) {
  ExpectEach({
      {"\x1b[A", Ext(scan::kUp, scan::kUp)},
      {"\x1bOA", Ext(scan::kUp, scan::kUp)},  // application cursor mode
      {"\x1b[B", Ext(scan::kDown, scan::kDown)},
      {"\x1b[D", Ext(scan::kLeft, scan::kLeft)},
      {"\x1b[C", Ext(scan::kRight, scan::kRight)},
      {"\x1b[H", Ext(scan::kHome, scan::kHome)},
      {"\x1bOH", Ext(scan::kHome, scan::kHome)},
      {"\x1b[1~", Ext(scan::kHome, scan::kHome)},
      {"\x1b[7~", Ext(scan::kHome, scan::kHome)},
      {"\x1b[F", Ext(scan::kEnd, scan::kEnd)},
      {"\x1b[4~", Ext(scan::kEnd, scan::kEnd)},
      {"\x1b[8~", Ext(scan::kEnd, scan::kEnd)},
      {"\x1b[5~", Ext(scan::kPgUp, scan::kPgUp)},
      {"\x1b[6~", Ext(scan::kPgDn, scan::kPgDn)},
      {"\x1b[2~", Ext(scan::kInsert, scan::kInsert)},
      {"\x1b[3~", Ext(scan::kDelete, scan::kDelete)},
  });
}

TEST(KeyDecoder, CursorKeysWithModifiers) {
  ExpectEach({
      {"\x1b[1;5D", Ext(scan::kCtrlLeft, scan::kLeft, kCtrl)},
      {"\x1b[1;5C", Ext(scan::kCtrlRight, scan::kRight, kCtrl)},
      {"\x1b[1;5F", Ext(scan::kCtrlEnd, scan::kEnd, kCtrl)},
      {"\x1b[1;5H", Ext(scan::kCtrlHome, scan::kHome, kCtrl)},
      {"\x1b[4;5~", Ext(scan::kCtrlEnd, scan::kEnd, kCtrl)},
      {"\x1bOd", Ext(scan::kCtrlLeft, scan::kLeft, kCtrl)},  // rxvt Ctrl+Left
      {"\x1b[6;5~", Ext(0x76, scan::kPgDn, kCtrl)},
      {"\x1b[1;3A", Ext(0x98, scan::kUp, kAlt)},
      {"\x1b[1;2A", Ext(scan::kUp, scan::kUp, kShift)},  // Shift leaves the code alone
      {"\x1b[a", Ext(scan::kUp, scan::kUp, kShift)},     // rxvt Shift+Up
      {"\x1b[Z", Ext(scan::kTab, scan::kTab, kShift)},   // Shift+Tab
  });
}

TEST(KeyDecoder, EscWithALetterIsAlt) {
  ExpectEach({
      {"\x1bx", Ext(0x2D, 0x2D, kAlt)},
      {"\x1bX", Ext(0x2D, 0x2D, kAlt)},
  });
}

// Desktop terminals keep F1 and F10 for themselves; Alt+1 .. Alt+9 and Alt+0 arrive as the
// plain function keys F1 .. F10, nothing held, so every trap and menu that takes them does.
TEST(KeyDecoder, AltWithADigitIsTheFunctionKey) {
  std::vector<Case> cases;
  for (int n = 1; n <= 10; ++n) {
    const auto f = static_cast<uint8_t>(scan::kF1 + n - 1);
    cases.push_back({std::string("\x1b") + static_cast<char>('0' + n % 10), Ext(f, f, 0)});
  }
  ExpectEach(cases);
  // A lone Esc stays Esc, and Esc then a digit typed after the delay are the two keys.
  EXPECT_EQ(Show(DecodeAll("\x1b")), "[" + Show(Ch(27, scan::kEsc)) + "]");
  KeyDecoder d;
  d.Feed("\x1b", 0);
  d.Feed("1", KeyDecoder::kEscDelayMs + 5);
  std::vector<DecodedKey> got;
  while (auto k = d.Next(2 * KeyDecoder::kEscDelayMs + 10)) got.push_back(*k);
  EXPECT_EQ(Show(got), "[" + Show(Ch(27, scan::kEsc)) + "][" + Show(Ch('1', 0x02)) + "]");
}

// A terminal that sends Alt+digit as one 8-bit byte sends what a typed "±" or "°" sends: those
// stay letters a name may hold (in UTF-8), or a byte that is no character at all, never F1..F10.
TEST(KeyDecoder, EightBitAltFormsAreNeverFunctionKeys) {
  ExpectEach({
      {"\xc2\xb1", Ch(0xF1, 0)},  // ±: Alt+1 of a UTF-8 xterm
      {"\xc2\xb0", Ch(0xF8, 0)},  // °: Alt+0
      {"\xc2\xb2", Ch(0xFD, 0)},  // ²: Alt+2
      {"\xc2\xb9", kRefused},     // ¹ (Alt+9) is not in the code page
      {"\xb1", kRefused},          // Alt+1 of a Latin-1 xterm
      {"\xb0", kRefused},          // Alt+0
  });
}

// A terminal in a single-byte character set (Latin-1 here) sends one byte for each letter.
TEST(KeyDecoder, SingleByteSetsAreReadByTheirOwnTable) {
  SingleByteSet latin1{};
  for (size_t i = 0x20; i < 0x80; ++i) latin1[i] = static_cast<char32_t>(0x80 + i);
  struct Bytes {
    std::string bytes;
    std::vector<DecodedKey> keys;
  };
  const Bytes cases[] = {
      {"\xe9", {Ch(0x82, 0)}},                 // é
      {"\xdc", {Ch(0x9A, 0)}},                 // Ü
      {"\xb1", {Ch(0xF1, 0)}},                 // ±, what Alt+1 sends there too
      {"\xa4", {kRefused}},                    // ¤ is not in the code page
      {"\x85", {kRefused}},                    // nor is a byte the set leaves out
      {"\xc3\xa9", {kRefused, kRefused}},      // UTF-8's é is two characters there, Ã and ©
      {"a\xe9\x1b[A", {Ch('a', 0x1E), Ch(0x82, 0), Ext(scan::kUp, scan::kUp)}},
  };
  for (const Bytes& c : cases) {
    KeyDecoder d(latin1);
    d.Feed(c.bytes, 1000);
    std::vector<DecodedKey> got;
    while (auto k = d.Next(1000 + KeyDecoder::kEscDelayMs)) got.push_back(*k);
    EXPECT_EQ(Show(got), Show(c.keys)) << "bytes " << Printable(c.bytes);
  }
}

// Alt+digit as F-keys through the keyboard: a trapped F1 or F10 fires in every lock state.
TEST(KeyDecoder, AltDigitFiresTheFunctionKeyTrapsInEveryLockState) {
  for (const uint8_t locks : {uint8_t{0}, shift::kNumLock, shift::kCapsLock,
                              static_cast<uint8_t>(shift::kNumLock | shift::kCapsLock)}) {
    SCOPED_TRACE(int(locks));
    Keyboard keyboard;
    keyboard.SetFlags(locks);
    int fired = 0;
    for (int key : {1, 10}) {
      keyboard.TrapKey(key, [&fired, key] { fired += key; });
      keyboard.EnableTrap(key);
    }
    for (const char* bytes : {"\x1b" "1", "\x1b" "0"}) {
      for (const DecodedKey& k : DecodeAll(bytes)) keyboard.Press(k.event);
    }
    while (keyboard.HasPending()) keyboard.TakePending()();
    EXPECT_EQ(fired, 11);
    EXPECT_FALSE(keyboard.HasKey());
  }
}

// A paste of an endless escape sequence is read in time in proportion to its length; no more
// than the longest key is kept of it, and what follows its end comes through.
TEST(KeyDecoder, AnEndlessSequenceIsDroppedInLinearTime) {
  KeyDecoder d;
  std::string chunk(4096, '1');
  for (size_t i = 1; i < chunk.size(); i += 2) chunk[i] = ';';
  d.Feed("\x1b[", 0);
  std::vector<DecodedKey> got;
  // 1.6 MB in reads of 4 KB, each followed by a look for keys, as the host does.
  for (int i = 0; i < 400; ++i) {
    d.Feed(chunk, 1);
    while (auto k = d.Next(1)) got.push_back(*k);
  }
  d.Feed("~x\x1b[A", 1);
  while (auto k = d.Next(1 + KeyDecoder::kEscDelayMs)) got.push_back(*k);
  EXPECT_EQ(Show(got), "[" + Show(Ch('x', 0x2D)) + "][" + Show(Ext(scan::kUp, scan::kUp, 0)) + "]");
  EXPECT_TRUE(d.Empty());
  // Ordinary typing after a long paste of characters is not slowed by what went before.
  KeyDecoder plain;
  plain.Feed(std::string(1 << 20, 'a'), 0);
  size_t keys = 0;
  while (plain.Next(0)) ++keys;
  EXPECT_EQ(keys, size_t{1} << 20);
}

// A terminal report or key sequence as long as the limit allows is still read as one.
TEST(KeyDecoder, SequencesUpToTheLimitAreStillWhole) {
  std::string report = "\x1b[?";
  while (report.size() < KeyDecoder::kMaxSequence - 1) report += "1;";
  report.resize(KeyDecoder::kMaxSequence - 1, '1');
  report += "c";
  ASSERT_EQ(report.size(), KeyDecoder::kMaxSequence);
  EXPECT_EQ(Show(DecodeAll(report + "z")), "[" + Show(Ch('z', 0x2C)) + "]");
  // An SS3 with an endless modifier is dropped too.
  EXPECT_EQ(Show(DecodeAll("\x1bO" + std::string(500, '5') + "Pq")), "[" + Show(Ch('q', 0x10)) + "]");
}

TEST(KeyDecoder, Utf8BecomesCodePage437OrIsRefused) {
  ExpectEach({
      {"\xc3\xa9", Ch(0x82, 0)},        // é
      {"\xc3\x9c", Ch(0x9A, 0)},        // Ü
      {"\xc2\xbd", Ch(0xAB, 0)},        // ½
      {"\xe2\x95\x94", Ch(0xC9, 0)},    // ╔
      {"\xe2\x82\xac", kRefused},       // € is not in the code page
      {"\xf0\x9f\x98\x80", kRefused},   // nor is an emoji
      {"\xe2\x86\x90", kRefused},       // ← pictures byte 27: typing it must not act as Esc
      {"\xe2\x99\xaa", kRefused},       // ♪ pictures byte 13 (Enter)
      {"\xe2\x8c\x82", kRefused},       // ⌂ pictures byte 127
      {"\xff", kRefused},               // not UTF-8 at all
      {"\x80", kRefused},               // a continuation byte on its own
      {"\xe0\x80\xaf", kRefused},       // an overlong slash
      {"\xed\xa0\x80", kRefused},       // a surrogate
  });
}

TEST(KeyDecoder, SeveralKeysInOneRead) {
  struct Many {
    std::string bytes;
    std::vector<DecodedKey> expected;
  };
  const Many cases[] = {
      {"ab\x1b[Ac", {Ch('a', 0x1E), Ch('b', 0x30), Ext(scan::kUp, scan::kUp), Ch('c', 0x2E)}},
      {"\x1b\x1b[A", {Ch(27, scan::kEsc), Ext(scan::kUp, scan::kUp)}},
      {"\x1b\x1b", {Ch(27, scan::kEsc), Ch(27, scan::kEsc)}},
      {"\x1bOP\x1b[21~", {Ext(0x3B, 0x3B), Ext(0x44, 0x44)}},
      {"\xc3\xa9\xe2\x82\xac" "e", {Ch(0x82, 0), kRefused, Ch('e', 0x12)}},
      // Terminal reports and unknown sequences are swallowed whole, never typed as text.
      {"\x1b[?1;2cx", {Ch('x', 0x2D)}},
      {"\x1b[200~y", {Ch('y', 0x15)}},
      {"\x1b[99~z", {Ch('z', 0x2C)}},
      {"\x1b[1 qk", {Ch('k', 0x25)}},
      {"\x1b[12\x1b[B", {Ext(scan::kDown, scan::kDown)}},
      {"\x1b[;5D", {Ext(scan::kCtrlLeft, scan::kLeft, kCtrl)}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Show(DecodeAll(c.bytes)), Show(c.expected)) << "bytes " << Printable(c.bytes);
}

TEST(KeyDecoder, NulByteIsIgnored) {
  EXPECT_EQ(Show(DecodeAll(std::string("\0q", 2))), Show(std::vector<DecodedKey>{Ch('q', 0x10)}));
}

TEST(KeyDecoder, LoneEscWaitsForTheDelay) {
  KeyDecoder d;
  d.Feed("\x1b", 0);
  EXPECT_FALSE(d.Next(0).has_value());
  EXPECT_FALSE(d.Next(KeyDecoder::kEscDelayMs - 1).has_value());
  ASSERT_EQ(d.Deadline(), KeyDecoder::kEscDelayMs);
  const auto k = d.Next(KeyDecoder::kEscDelayMs);
  ASSERT_TRUE(k.has_value());
  EXPECT_EQ(Show(*k), Show(Ch(27, scan::kEsc)));
  EXPECT_TRUE(d.Empty());
  EXPECT_FALSE(d.Deadline().has_value());
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheDelay) {
  KeyDecoder d;
  d.Feed("\x1b", 0);
  EXPECT_FALSE(d.Next(5).has_value());
  d.Feed("[1;5", 10);
  EXPECT_FALSE(d.Next(20).has_value());
  d.Feed("D", 30);  // each piece came within the delay of the one before
  const auto k = d.Next(30);
  ASSERT_TRUE(k.has_value());
  EXPECT_EQ(Show(*k), Show(Ext(scan::kCtrlLeft, scan::kLeft, kCtrl)));
}

TEST(KeyDecoder, EscThenALetterLaterAreTwoKeysNotAlt) {
  KeyDecoder d;
  d.Feed("\x1b", 0);
  d.Feed("x", 100);  // read only now, but Esc had been waiting past the delay
  std::vector<DecodedKey> got;
  while (auto k = d.Next(100)) got.push_back(*k);
  EXPECT_EQ(Show(got), Show(std::vector<DecodedKey>{Ch(27, scan::kEsc), Ch('x', 0x2D)}));
}

TEST(KeyDecoder, EscAndBracketCutShortAreEscThenBracket) {
  KeyDecoder d;
  d.Feed("\x1b[", 0);
  EXPECT_FALSE(d.Next(10).has_value());
  std::vector<DecodedKey> got;
  while (auto k = d.Next(KeyDecoder::kEscDelayMs)) got.push_back(*k);
  EXPECT_EQ(Show(got), Show(std::vector<DecodedKey>{Ch(27, scan::kEsc), Ch('[', 0x1A)}));
}

TEST(KeyDecoder, Utf8SplitAcrossReads) {
  KeyDecoder d;
  d.Feed("\xc3", 0);
  EXPECT_FALSE(d.Next(1).has_value());
  d.Feed("\xa9", 2);
  const auto k = d.Next(2);
  ASSERT_TRUE(k.has_value());
  EXPECT_EQ(Show(*k), Show(Ch(0x82, 0)));
}

TEST(KeyDecoder, Utf8CutShortIsRefused) {
  KeyDecoder d;
  d.Feed("\xe2\x95", 0);
  EXPECT_FALSE(d.Next(0).has_value());
  const auto k = d.Next(KeyDecoder::kEscDelayMs);
  ASSERT_TRUE(k.has_value());
  EXPECT_TRUE(k->refused);
  EXPECT_TRUE(d.Empty());
}


// Everything the bytes decode to in a decoder that knows the terminal's own key strings.
std::vector<DecodedKey> DecodeWith(const std::map<std::string, std::string>& strings, const std::string& bytes) {
  KeyDecoder d;
  d.UseTerminalKeys(strings);
  d.Feed(bytes, 1000);
  std::vector<DecodedKey> out;
  while (auto k = d.Next(1000 + KeyDecoder::kEscDelayMs)) out.push_back(*k);
  EXPECT_TRUE(d.Empty());
  return out;
}

// st's terminfo entry, as its keys send in keypad-transmit mode.
const std::map<std::string, std::string> kStKeys = {
    {"kcbt", "\x1b[Z"},   {"kcub1", "\x1bOD"},  {"kcud1", "\x1bOB"},  {"kcuf1", "\x1bOC"},
    {"kcuu1", "\x1bOA"},  {"kdch1", "\x1b[3~"}, {"kend", "\x1b[4~"},  {"khome", "\x1b[1~"},
    {"kich1", "\x1b[2~"}, {"knp", "\x1b[6~"},   {"kpp", "\x1b[5~"},   {"kf1", "\x1bOP"},
    {"kf2", "\x1bOQ"},    {"kf3", "\x1bOR"},    {"kf4", "\x1bOS"},    {"kf5", "\x1b[15~"},
    {"kf6", "\x1b[17~"},  {"kf7", "\x1b[18~"},  {"kf8", "\x1b[19~"},  {"kf9", "\x1b[20~"},
    {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"},
};

// In st, Delete is "CSI 3 ~" in keypad-transmit mode and "CSI P" outside it; its F1 is "SS3 P".
// A terminal that names its F1 so cannot mean F1 by "CSI P". Sequences its entry does not name
// (the modified keys) are read in the common dialects as before.
TEST(KeyDecoder, StKeysByItsOwnStrings) {
  const Case cases[] = {
      {"\x1b[3~", Ext(scan::kDelete, scan::kDelete)},
      {"\x1b[P", Ext(scan::kDelete, scan::kDelete)},
      {"\x1bOP", Ext(scan::kF1, scan::kF1)},
      {"\x1b[21~", Ext(scan::kF10, scan::kF10)},
      {"\x1b[24~", Ext(scan::kF12, scan::kF12)},
      {"\x1b[2~", Ext(scan::kInsert, scan::kInsert)},
      {"\x1b[1~", Ext(scan::kHome, scan::kHome)},
      {"\x1b[4~", Ext(scan::kEnd, scan::kEnd)},
      {"\x1bOA", Ext(scan::kUp, scan::kUp)},
      {"\x1b[Z", Ext(scan::kTab, scan::kTab, kShift)},
      {"\x1b[3;5~", Ext(0x93, scan::kDelete, kCtrl)},   // Ctrl+Delete
      {"\x1b[1;2P", Ext(0x54, 0x3B, kShift)},           // Shift+F1
      {"\x1b[A", Ext(scan::kUp, scan::kUp)},            // Up outside keypad-transmit mode
      {"\x1b" "a", Ext(0x1E, 0x1E, kAlt)},              // Alt+A
  };
  for (const Case& c : cases)
    EXPECT_EQ(Show(DecodeWith(kStKeys, c.bytes)), "[" + Show(c.expected) + "]") << "bytes " << Printable(c.bytes);
  // Without the terminal's strings "CSI P" keeps its old reading, and a terminal whose entry says
  // F1 is "CSI P" gets F1.
  EXPECT_EQ(Show(DecodeAll("\x1b[P")), "[" + Show(Ext(scan::kF1, scan::kF1)) + "]");
  EXPECT_EQ(Show(DecodeWith({{"kf1", "\x1b[P"}}, "\x1b[P")), "[" + Show(Ext(scan::kF1, scan::kF1)) + "]");
}

// A key of the terminal's strings split across reads is one key; cut short by a pause it is not
// taken as that key.
TEST(KeyDecoder, TerminalStringsSplitAcrossReads) {
  KeyDecoder d;
  d.UseTerminalKeys(kStKeys);
  d.Feed("\x1b[3", 1000);
  EXPECT_FALSE(d.Next(1005).has_value());
  d.Feed("~x", 1010);
  EXPECT_EQ(Show(*d.Next(1010)), Show(Ext(scan::kDelete, scan::kDelete)));
  EXPECT_EQ(Show(*d.Next(1010)), Show(Ch('x', 0x2D)));

  KeyDecoder cut;
  cut.UseTerminalKeys(kStKeys);
  cut.Feed("\x1bO", 1000);
  EXPECT_FALSE(cut.Next(1005).has_value());
  const auto first = cut.Next(1000 + KeyDecoder::kEscDelayMs);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(Show(*first), Show(Ch(27, scan::kEsc)));
}

// The terminal's answers to a mode request and to the attributes request are no keys; the
// decoder keeps what they said, and the keys typed around them.
TEST(KeyDecoder, ModeAndAttributeAnswersAreKeptNotTyped) {
  struct Answer {
    std::string bytes;
    std::optional<int> meta;  // what ModeReported(1036) says then
    bool attributes;
  };
  const Answer answers[] = {
      {"a\x1b[?1036;1$yb", 1, false},
      {"a\x1b[?1036;2$yb", 2, false},
      {"a\x1b[?1036;0$yb", 0, false},
      {"a\x1b[?64;1;2;22cb", std::nullopt, true},
      {"a\x1b[?1;2cb", std::nullopt, true},
      {"a\x1b[?1035;2$yb", std::nullopt, false},  // another mode
      {"a\x1b[>41;390;0cb", std::nullopt, false},  // the secondary attributes
      {"a\x1b[?1036$yb", std::nullopt, false},    // no state given
  };
  for (const Answer& a : answers) {
    KeyDecoder d;
    d.Feed(a.bytes, 1000);
    std::vector<DecodedKey> keys;
    while (auto k = d.Next(1000 + KeyDecoder::kEscDelayMs)) keys.push_back(*k);
    EXPECT_EQ(Show(keys), "[" + Show(Ch('a', 0x1E)) + "][" + Show(Ch('b', 0x30)) + "]") << Printable(a.bytes);
    EXPECT_EQ(d.ModeReported(1036), a.meta) << Printable(a.bytes);
    EXPECT_EQ(d.AttributesReported(), a.attributes) << Printable(a.bytes);
  }
}

}  // namespace
}  // namespace console

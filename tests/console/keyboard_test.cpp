/*
 * Presses keys on a fresh Keyboard and checks where they end up: as a pending trap, or as a key
 * code in the buffer that Take reads. Traps are set with TrapKey and EnableTrap before the press,
 * the Esc tests also give key 15 its meaning with DefineKey, and SetFlags puts in the lock state
 * that Press then looks at.
 */
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

struct TrapCase {
  uint8_t defined;  // lock state the trap is defined for
  uint8_t flags;    // shift byte when Esc is pressed
  uint8_t held;     // Shift/Ctrl/Alt held with the press
  bool caught;
};

class EscTrapTest : public ::testing::TestWithParam<TrapCase> {};

// A press goes one way only: a caught Esc is pending and not in the buffer, any other Esc is in
// the buffer and not pending.
TEST_P(EscTrapTest, MatchesExactlyOneLockStateAndNoHeldKey) {
  const TrapCase c = GetParam();
  Keyboard kb;
  int fired = 0;
  kb.DefineKey(15, c.defined, scan::kEsc);
  kb.TrapKey(15, [&] { ++fired; });
  kb.EnableTrap(15);
  kb.SetFlags(c.flags);
  kb.Press(KeyEvent::Char(27, scan::kEsc, c.held));
  EXPECT_EQ(kb.HasPending(), c.caught);
  EXPECT_EQ(kb.HasKey(), !c.caught);
  if (c.caught) {
    // TakePending hands back the handler and the second call runs it. A count of 1 also shows that
    // Press did not run it by itself.
    kb.TakePending()();
    EXPECT_EQ(fired, 1);
  } else {
    EXPECT_EQ(kb.Take()->ch, 27);
  }
}

// Only bits 0x20 and 0x40 are compared, and they must be equal, not just overlap: 0x60 defined
// against 0x20 pressed is no match, while 0xD0 masked with 0x60 gives 0x40 and matches.
INSTANTIATE_TEST_SUITE_P(
    LockStates, EscTrapTest,
    ::testing::Values(TrapCase{0x00, 0x00, 0, true}, TrapCase{0x40, 0x40, 0, true},
                      TrapCase{0x20, 0x20, 0, true}, TrapCase{0x60, 0x60, 0, true},
                      TrapCase{0x00, 0x40, 0, false}, TrapCase{0x40, 0x00, 0, false},
                      TrapCase{0x40, 0x60, 0, false}, TrapCase{0x60, 0x20, 0, false},
                      // Scroll Lock and Insert are not looked at.
                      TrapCase{0x40, 0x40 | 0x10 | 0x80, 0, true},
                      // Shift, Ctrl or Alt held: an ordinary Esc.
                      TrapCase{0x40, 0x40, shift::kLeftShift, false},
                      TrapCase{0x00, 0x00, shift::kCtrl, false}, TrapCase{0x20, 0x20, shift::kAlt, false},
                      // A held bit in the shift byte itself counts as held.
                      TrapCase{0x40, 0x40 | shift::kAlt, 0, false}));

TEST(KeyboardTest, FunctionKeyTrapsMatchWithAnyHeldKey) {
  for (uint8_t held : {uint8_t{0}, shift::kLeftShift, shift::kCtrl, shift::kAlt}) {
    Keyboard kb;
    kb.TrapKey(5, [] {});
    kb.EnableTrap(5);
    // The first code changes with a held key but 0x3F stays, so the trap has to match on the
    // second one.
    kb.Press(KeyEvent::Extended(static_cast<uint8_t>(held ? 0x58 : 0x3F), 0x3F, held));
    EXPECT_TRUE(kb.HasPending()) << int(held);
    EXPECT_FALSE(kb.HasKey());
  }
}

TEST(KeyboardTest, DisabledTrapDeliversOrdinaryKeyCodes) {
  Keyboard kb;
  kb.TrapKey(10, [] {});
  kb.EnableTrap(10);
  kb.DisableTrap(10);
  kb.Press(KeyEvent::Extended(scan::kF10));
  kb.Press(KeyEvent::Extended(0x5D, scan::kF10, shift::kLeftShift));  // Shift+F10
  ASSERT_EQ(kb.buffered(), 2u);
  // Number is the extended code times 256, so Shift+F10 gives 0x5D00 although its scan code is
  // that of F10.
  EXPECT_EQ(kb.Take()->Number(), 0x4400);
  EXPECT_EQ(kb.Take()->Number(), 0x5D00);
  EXPECT_FALSE(kb.HasPending());
}

TEST(KeyboardTest, CapsLockSwapsTheCaseOfLettersOnly) {
  Keyboard kb;
  kb.SetFlags(shift::kCapsLock);
  for (char c : std::string("aZ1,")) kb.Press(KeyEvent::Char(static_cast<uint8_t>(c)));
  std::string got;
  while (auto k = kb.Take()) got.push_back(static_cast<char>(k->ch));
  EXPECT_EQ(got, "Az1,");
  kb.SetFlags(0);
  kb.Press(KeyEvent::Char('a'));
  EXPECT_EQ(kb.Take()->ch, 'a');
}

TEST(KeyboardTest, BufferHoldsFifteenKeys) {
  Keyboard kb;
  for (int i = 0; i < 20; ++i) kb.Press(KeyEvent::Char(static_cast<uint8_t>('a' + i)));
  // Of twenty presses the last five are dropped; the oldest key, 'a', is still first out.
  EXPECT_EQ(kb.buffered(), 15u);
  EXPECT_EQ(kb.Take()->ch, 'a');
}

TEST(KeyboardTest, KeyCodeTextAndNumber) {
  EXPECT_EQ((KeyCode{'q', 0}.Text()), "q");
  // The length is given because the text starts with a zero byte, which would otherwise end the
  // string at once.
  EXPECT_EQ((KeyCode{0, scan::kUp}.Text()), std::string("\0\x48", 2));
  EXPECT_EQ((KeyCode{0, scan::kUp}.Number()), 18432);
  EXPECT_EQ((KeyCode{0, scan::kPgDn}.Number()), 20736);
}

// Both ends are checked from outside, 14 and 26, and 25 from inside; 15 is in use in the Esc
// tests.
TEST(KeyboardTest, UserKeysAreFifteenToTwentyFive) {
  Keyboard kb;
  EXPECT_THROW(kb.DefineKey(14, 0, 1), std::exception);
  EXPECT_THROW(kb.DefineKey(26, 0, 1), std::exception);
  EXPECT_NO_THROW(kb.DefineKey(25, 0, 1));
}

}  // namespace
}  // namespace console

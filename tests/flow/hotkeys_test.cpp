// Every place that sets the hot keys up: the order in which it switches their traps (a press is
// dispatched between any two of those steps, so the order shows) and where each bound key leads.
#include "flow/hotkeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flow/jump.h"
#include "support/console_fixture.h"

namespace {

using console::KeyEvent;
using flow::Jump;
using flow::RosterMenuMode;
using flow::Target;
using model::Sex;
namespace hotkey = flow::hotkey;

constexpr int kWatched[] = {hotkey::kF1,         hotkey::kF5,          hotkey::kF10,        hotkey::kEscNoLock,
                            hotkey::kEscCapsLock, hotkey::kEscNumLock, hotkey::kEscBothLocks};

const std::vector<int> kAll(std::begin(kWatched), std::end(kWatched));

// Looks at the keyboard at every step boundary, as a press typed meanwhile would meet it.
class StepHost : public console::HeadlessHost {
 public:
  std::function<void()> atStep;
  std::optional<KeyEvent> TypedAhead() override {
    if (atStep) atStep();
    return HeadlessHost::TypedAhead();
  }
};

struct HotKeysTest : testing_support::BasicConsoleFixture<StepHost> {
  flow::State state;
  std::vector<std::string> changes;  // "+15" enabled, "-5" disabled, in the order they happened
  std::vector<bool> last;

  void SetUp() override { flow::DefineEscapeKeys(con.keys()); }

  void Snapshot() {
    for (size_t i = 0; i < std::size(kWatched); ++i) {
      const bool on = con.keys().keyboard().TrapEnabled(kWatched[i]);
      if (on != last[i]) changes.push_back((on ? "+" : "-") + std::to_string(kWatched[i]));
      last[i] = on;
    }
  }

  // The trap switches `place` makes, starting with only the traps `on` switched on.
  std::vector<std::string> ChangesOf(const std::function<void()>& place, const std::vector<int>& on) {
    for (int n : kWatched) {
      con.keys().keyboard().TrapKey(n, [] {});
      con.keys().keyboard().DisableTrap(n);
    }
    for (int n : on) con.keys().keyboard().EnableTrap(n);
    last.assign(std::size(kWatched), false);
    Snapshot();
    changes.clear();
    changes.clear();
    host.atStep = [this] { Snapshot(); };
    place();
    Snapshot();
    host.atStep = nullptr;
    return changes;
  }

  // Where a press leads now: the Jump its handler throws at the next step.
  std::optional<Jump> Press(const KeyEvent& e, uint8_t locks = 0) {
    con.keys().keyboard().SetFlags(locks);
    host.TypeAhead(e);
    try {
      con.keys().Step();
    } catch (const Jump& j) {
      return j;
    }
    return std::nullopt;
  }
  static KeyEvent F(int n) { return console::FunctionKeyEvent(n, 0); }
  static KeyEvent Esc() { return KeyEvent::Char(27, console::scan::kEsc); }
};

struct OrderCase {
  const char* name;
  std::function<void(console::Console&, flow::State&)> place;
  std::vector<int> on;  // the traps on before
  std::vector<std::string> changes;
};

class HotKeyOrderTest : public HotKeysTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(HotKeyOrderTest, TrapsSwitchInThePlacesOrder) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(ChangesOf([&] { c.place(con, state); }, c.on), c.changes);
}

INSTANTIATE_TEST_SUITE_P(
    Places, HotKeyOrderTest,
    ::testing::Values(
        OrderCase{"ResetFromOff", [](auto& con, auto&) { flow::ResetHotKeys(con.keys(), con.display()); }, {},
                  {"+15", "+16", "+17", "+18", "+1"}},
        OrderCase{"ResetFromOn", [](auto& con, auto&) { flow::ResetHotKeys(con.keys(), con.display()); }, kAll,
                  {"-5", "-10"}},
        // The male menu switches Esc on first, the female one last.
        OrderCase{"MaleRosterMenu", [](auto& con, auto& s) { flow::BindRosterKeys(con.keys(), s, Sex::male); }, {},
                  {"+15", "+16", "+17", "+18", "+10", "+5"}},
        OrderCase{"FemaleRosterMenu", [](auto& con, auto& s) { flow::BindRosterKeys(con.keys(), s, Sex::female); }, {},
                  {"+10", "+5", "+15", "+16", "+17", "+18"}},
        OrderCase{"EscapeOnly", [](auto& con, auto&) { flow::EnableEscapeTraps(con.keys()); }, {},
                  {"+15", "+16", "+17", "+18"}},
        OrderCase{"UtilityMenu", [](auto& con, auto&) { flow::BindUtilityKeys(con.keys()); }, {},
                  {"+15", "+16", "+17", "+18", "+1"}},
        OrderCase{"ErrorTrap", [](auto& con, auto&) { flow::ErrorTrapKeys(con.keys()); }, {hotkey::kF1},
                  {"-1", "+15", "+16", "+17", "+18"}},
        OrderCase{"ComputationOff", [](auto& con, auto&) { flow::SwitchComputationKeys(con.keys(), false); }, kAll,
                  {"-5", "-10", "-15", "-16", "-17", "-18"}},
        OrderCase{"ComputationOn", [](auto& con, auto&) { flow::SwitchComputationKeys(con.keys(), true); }, {},
                  {"+5", "+10", "+15", "+16", "+17", "+18"}}),
    [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

TEST_F(HotKeysTest, ResetLeadsEscUnderEveryLockAndF1ToTheEscapeHandler) {
  flow::ResetHotKeys(con.keys(), con.display());
  for (uint8_t locks : hotkey::kEscLockStates) {
    const auto j = Press(Esc(), locks);
    ASSERT_TRUE(j) << int{locks};
    EXPECT_EQ(j->target, Target::kEscape) << int{locks};
  }
  const auto f1 = Press(F(1));
  ASSERT_TRUE(f1);
  EXPECT_EQ(f1->target, Target::kEscape);
  EXPECT_FALSE(Press(F(5)));
  EXPECT_FALSE(Press(F(10)));
}

TEST_F(HotKeysTest, UtilityMenuLeadsF1BackToItselfAndLeavesF5AndF10) {
  flow::ResetHotKeys(con.keys(), con.display());
  flow::BindRosterKeys(con.keys(), state, Sex::female);
  flow::BindUtilityKeys(con.keys());
  const auto f1 = Press(F(1));
  ASSERT_TRUE(f1);
  EXPECT_EQ(f1->target, Target::kUtilityMenu);
  const auto f5 = Press(F(5));
  ASSERT_TRUE(f5);
  EXPECT_EQ(f5->sex, Sex::male);
  const auto esc = Press(Esc());
  ASSERT_TRUE(esc);
  EXPECT_EQ(esc->target, Target::kEscape);  // as the reset bound it
}

// F5 looks at the other roster when it is pressed, not when it was bound.
TEST_F(HotKeysTest, RosterKeysLeadToThisMenuAndTheOtherSexs) {
  for (Sex sex : {Sex::male, Sex::female}) {
    const Sex other = flow::OtherSex(sex);
    state.rosterOf(other).publishedCount = 0;
    flow::BindRosterKeys(con.keys(), state, sex);
    const auto f10 = Press(F(10));
    ASSERT_TRUE(f10);
    EXPECT_EQ(f10->target, Target::kRosterMenu);
    EXPECT_EQ(f10->sex, sex);
    EXPECT_EQ(f10->mode, RosterMenuMode::kShow);
    for (auto [published, mode] : {std::pair<int16_t, RosterMenuMode>{0, RosterMenuMode::kShow}, {3, RosterMenuMode::kResume}}) {
      state.rosterOf(other).publishedCount = published;
      const auto f5 = Press(F(5));
      ASSERT_TRUE(f5);
      EXPECT_EQ(f5->target, Target::kRosterMenu);
      EXPECT_EQ(f5->sex, other);
      EXPECT_EQ(f5->mode, mode) << published;
    }
  }
}

}  // namespace

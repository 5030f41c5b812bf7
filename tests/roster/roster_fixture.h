#pragma once
// Roster screens on the headless host: both rosters, a Context per sex, the roster menu's hot
// keys, and the screen as 25 rows to compare with literals.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bodyfat/composition.h"
#include "flow/hotkeys.h"
#include "flow/jump.h"
#include "flow/state.h"
#include "roster/context.h"
#include "support/headless_host.h"
#include "support/memory_printer.h"
#include "support/console_fixture.h"
#include "support/students.h"
#include "support/temp_dir.h"

namespace roster_test {

using model::Sex;
using testing_support::Name;

// Rows without their trailing blanks.
inline std::vector<std::string> Trim(std::vector<std::string> rows) {
  for (auto& s : rows) s.erase(s.find_last_not_of(' ') + 1);
  return rows;
}

// Also notes when each new first row came on view, to time how long a message stays.
class RosterHost : public console::HeadlessHost {
 public:
  // Called at every screen shown.
  std::function<void(const console::Screen&)> onPresent;

  void Present(const console::Screen& screen) override {
    HeadlessHost::Present(screen);
    if (onPresent) onPresent(screen);
    std::string row1 = screen.RowText(screen.visiblePage(), 1);
    row1.erase(row1.find_last_not_of(' ') + 1);
    if (shown_.empty() || shown_.back().second != row1) shown_.emplace_back(NowMs(), row1);
  }
  const std::vector<std::pair<int64_t, std::string>>& shownAt() const { return shown_; }

 private:
  std::vector<std::pair<int64_t, std::string>> shown_;
};

class RosterFixture : public testing_support::BasicConsoleFixture<RosterHost> {
 protected:
  // Function key n pressed afterMs after the key before it.
  void PressF(int n, int afterMs) {
    host.Key(console::KeyEvent::Extended(static_cast<uint8_t>(console::scan::kF1 + n - 1)), afterMs);
  }

  RosterFixture() { host.SetIdleLimitMs(2000); }

  flow::State state;
  roster::Context male{con, state, Sex::male};
  roster::Context female{con, state, Sex::female};

  roster::Context& Ctx(Sex sex) { return sex == Sex::male ? male : female; }

  // The hot keys as a roster menu of the sex leaves them.
  void RosterKeys(Sex sex) {
    flow::ResetHotKeys(con.keys(), con.display());
    flow::BindRosterKeys(con.keys(), state, sex);
  }

  // Runs a screen that must end in a Jump; the Jump it ended with.
  std::optional<flow::Jump> RunToJump(const std::function<void()>& screen) {
    host.ResetIdle();
    try {
      screen();
    } catch (const flow::Jump& j) {
      return j;
    } catch (const console::ScriptEnded&) {
      ADD_FAILURE() << "waited for a key the script does not have";
      return std::nullopt;
    }
    ADD_FAILURE() << "returned instead of jumping";
    return std::nullopt;
  }
  // Runs a screen until it waits for a key the script does not have; false when it ended
  // otherwise (returned or jumped).
  bool RunToWait(const std::function<void()>& screen) {
    host.ResetIdle();
    try {
      screen();
    } catch (const console::ScriptEnded&) {
      return true;
    } catch (const flow::Jump&) {
      return false;
    }
    return false;
  }
  // Runs a screen that must return.
  void RunToReturn(const std::function<void()>& screen) {
    host.ResetIdle();
    try {
      screen();
    } catch (const flow::Jump& j) {
      ADD_FAILURE() << "jumped to target " << static_cast<int>(j.target);
    } catch (const console::ScriptEnded&) {
      ADD_FAILURE() << "waited for a key the script does not have";
    }
  }

  // Reads and drops what is left of the script (an answer no screen asked for), so the next
  // screen starts afresh.
  void DropUnreadKeys() {
    while (!host.scriptEmpty()) con.keys().PollKey();
  }

  // The 25 rows of a page (the visible one by default) without trailing blanks.
  std::vector<std::string> Screen(int page = -1) const {
    std::vector<std::string> rows;
    for (int r = 1; r <= console::kRows; ++r) rows.push_back(Trimmed(r, page));
    return rows;
  }

  // Students put straight into a roster, with their compositions.
  void AddMale(const std::string& name, float abdomen, float neck, float height) {
    Add(Sex::male, testing_support::Boy(Name(name), abdomen, neck, height));
  }
  void AddFemale(const std::string& name, float weight, float hips, float height, float forearm, float neck,
                 float wrist) {
    Add(Sex::female, testing_support::Girl(Name(name), weight, hips, height, forearm, neck, wrist));
  }
  void Add(Sex sex, model::StudentEntry e) {
    model::Roster& r = sex == Sex::male ? state.male : state.female;
    ++r.count;
    bodyfat::ComputeStoredComposition(sex, e);
    r.entries.at(static_cast<size_t>(r.count)) = std::move(e);
  }
  // n male students "STUDENT 1" ... with the same measurements.
  void AddMales(int n) {
    for (int i = 1; i <= n; ++i) AddMale("STUDENT " + std::to_string(i), 34, 15, 70);
  }

  // The help window of the entry screens, rows 22 to 25.
  static std::vector<std::string> HelpRows() {
    const std::string edge(77, '\xC4');
    return {"\xDA" + edge + "\xBF",
            "\xB3 Press ENTER after each entry. - [F5] Switch Male or Female, [F10] Last Menu \xB3",
            "\xB3 When completed press ENTER alone at the Name field ** [ESC] for MAIN MENU   \xB3",
            "\xC0" + edge + "\xD9"};
  }
};

}  // namespace roster_test

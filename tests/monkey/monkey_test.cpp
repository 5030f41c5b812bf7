// A careless user at the keyboard: random keys, weighted towards the ones the screens take, fed
// to the whole program on the headless host under the sanitizers, with its invariants checked
// as it goes. Each screen is covered as soon as the main menu can reach it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/report.h"
#include "shell/app.h"
#include "support/console_fixture.h"

namespace {

using console::KeyEvent;
namespace scan = console::scan;

// Hands the program a random key whenever it looks at the keyboard, until the budget is spent.
class MonkeyHost : public console::HeadlessHost {
 public:
  explicit MonkeyHost(uint32_t seed) : rng_(seed) {}

  void SetBudget(int64_t keys, std::chrono::steady_clock::duration wall) {
    budget_ = keys;
    deadline_ = std::chrono::steady_clock::now() + wall;
  }
  int64_t typed() const { return typed_; }
  // Checked at every screen shown.
  std::function<void(const console::Screen&)> onPresent;

  std::optional<KeyEvent> NextKey(int timeoutMs) override {
    if (scriptEmpty()) {
      if (typed_ >= budget_ || ((typed_ & 1023) == 0 && std::chrono::steady_clock::now() > deadline_))
        throw console::ScriptEnded();
      ++typed_;
      Key(RandomKey(), RandomDelay());
    }
    return HeadlessHost::NextKey(timeoutMs);
  }
  void Present(const console::Screen& screen) override {
    HeadlessHost::Present(screen);
    if (onPresent) onPresent(screen);
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  int RandomDelay() {
    // Mostly at once; now and then long enough for a pause or a notice to run out.
    const int r = Pick(100);
    return r < 90 ? 0 : r < 98 ? Pick(1500) : 2000 + Pick(5000);
  }

  KeyEvent RandomKey() {
    static const std::string kMenuKeys = "1234567mfdusqMFDUSQyYnNrRaAx";
    static const std::string kText = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz -,.'\"0123456789*?:\\";
    static const uint8_t kExtended[] = {scan::kUp, scan::kDown, scan::kLeft, scan::kRight, scan::kHome,
                                        scan::kEnd, scan::kPgUp, scan::kPgDn, scan::kInsert, scan::kDelete};
    const int r = Pick(1000);
    if (r < 250) return KeyEvent::Char(static_cast<uint8_t>(kMenuKeys[static_cast<size_t>(Pick(static_cast<int>(kMenuKeys.size())))]));
    if (r < 520) return KeyEvent::Char(static_cast<uint8_t>(kText[static_cast<size_t>(Pick(static_cast<int>(kText.size())))]));
    if (r < 700) return KeyEvent::Char(13, scan::kEnter);
    if (r < 740) return KeyEvent::Char(8, scan::kBackspace);
    if (r < 770) return KeyEvent::Char(27, scan::kEsc);
    if (r < 800) return console::FunctionKeyEvent(1, 0);
    if (r < 850) return console::FunctionKeyEvent(5, 0);
    if (r < 900) return console::FunctionKeyEvent(10, 0);
    if (r < 980) return KeyEvent::Extended(kExtended[Pick(static_cast<int>(sizeof kExtended))]);
    if (r < 990) return console::FunctionKeyEvent(1 + Pick(12), Pick(2) ? console::shift::kLeftShift : 0);
    return KeyEvent::Char(static_cast<uint8_t>(Pick(256)));
  }

  std::mt19937 rng_;
  int64_t budget_ = 0;
  int64_t typed_ = 0;
  std::chrono::steady_clock::time_point deadline_;
};


// The program must survive a long run of random keys: no crash, the rosters within bounds,
// the stack flat at the main menu, every file it saved readable, the cursor on the page.
TEST(Monkey, RandomKeysOverEveryScreen) {
  constexpr int64_t kKeys = 1'000'000;
  const auto kWall = std::chrono::seconds(100);
  testing_support::TempDir dir;
  MonkeyHost host(20261224);
  host.SetBudget(kKeys, kWall);
  console::MemoryPrinterPort printer;

  int runs = 0;
  uintptr_t stackLow = UINTPTR_MAX, stackHigh = 0;
  std::vector<std::string> broken;
  while (true) {
    // Each run is a new program on the same drive (Quit ends one).
    console::Disk disk{{{'C', dir.path()}}};
    console::Console con{host, disk, printer};
    shell::App app{con};
    ++runs;
    auto mainMenu = app.activities.at(flow::Target::kEnterMainMenu);
    app.activities[flow::Target::kEnterMainMenu] = [&](const flow::Jump& j) {
      int probe = 0;
      const auto here = reinterpret_cast<uintptr_t>(&probe);
      stackLow = std::min(stackLow, here);
      stackHigh = std::max(stackHigh, here);
      return mainMenu(j);
    };
    host.onPresent = [&](const console::Screen& s) {
      for (model::Sex sex : {model::Sex::male, model::Sex::female}) {
        const model::Roster& r = app.state().rosterOf(sex);
        if (r.count < 0 || r.count > model::kRosterCapacity + 1) broken.push_back("count " + std::to_string(r.count));
      }
      if (s.CursorRow() < 1 || s.CursorRow() > console::kRows || s.CursorColumn() < 1 ||
          s.CursorColumn() > s.width())
        broken.push_back("cursor off the page");
    };
    bool ended = false;
    try {
      app.Run();
    } catch (const console::ScriptEnded&) {
      ended = true;
    }
    host.onPresent = nullptr;
    ASSERT_TRUE(broken.empty()) << broken.front() << " after " << host.typed() << " keys";
    if (ended) break;
  }
  // Two stack depths at most: the first main menu comes through the title screen's start.
  EXPECT_LE(stackHigh - stackLow, 512u) << "the stack grew by " << (stackHigh - stackLow) << " bytes";

  // Every roster file it wrote reads back.
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    if (ext != ".MAL" && ext != ".FML") continue;
    ++files;
    std::string path = e.path().string();
    char arg0[] = "talvena", arg1[] = "report";
    char* argv[] = {arg0, arg1, path.data(), nullptr};
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunReportCommand(3, argv, out, err), 0) << path << ": " << err.str();
  }
  RecordProperty("keys", std::to_string(host.typed()));
  RecordProperty("runs", std::to_string(runs));
  RecordProperty("files", std::to_string(files));
  std::cout << "monkey: " << host.typed() << " keys, " << runs << " runs, " << files << " roster files\n";
  EXPECT_GT(host.typed(), 10000);
}

}  // namespace

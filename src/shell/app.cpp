#include "shell/app.h"

#include <algorithm>

#include "flow/hotkeys.h"
#include "ui/windows.h"

namespace shell {

using console::Item;
using console::PromptForm;
using console::Sep;
using console::Value;
using model::Sex;

namespace {

using flow::hotkey::kEscBothLocks;
using flow::hotkey::kEscLockStates;
using flow::hotkey::kEscNoLock;
using flow::hotkey::kF1;
using flow::hotkey::kF10;
using flow::hotkey::kF5;

constexpr const char* kErrorTune = "T150 O1 L3 A L8 B O2 L8 C O1 P8 L8 A";

std::string Pad(std::string s, size_t n) {
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}

std::string Centred(const std::string& s, size_t width) {
  const size_t left = s.size() < width ? (width - s.size()) / 2 : 0;
  return Pad(std::string(left, ' ') + s, width).substr(0, width);
}

const std::string kBoxTop = "\xC9" + std::string(75, '\xCD') + "\xBB";
const std::string kBoxBottom = "\xC8" + std::string(75, '\xCD') + "\xBC";

std::string Framed(const std::string& inner) { return "\xBA" + Pad(inner, 75).substr(0, 75) + "\xBA"; }

}  // namespace

#ifndef TALVENA_VERSION
#define TALVENA_VERSION "0.1"
#endif

std::string VersionLabel() { return std::string("Version ") + TALVENA_VERSION; }

App::App(console::Console& console) : con_(console) {
  titleSpec_ = ui::WindowSpec{0, 2, 3, 15, 2, 0, 0, 7, 0, 0, 2, 7, 3, 3};
  statusSpec_ = ui::WindowSpec{0, 2, 18, 15, 2, 0, 0, 7, 0, 0, 0, 2, 0, 2};
  menuSpec_ = ui::WindowSpec{2, 2, 9, 15, 2, 0, 0, 7, 10, 0, 2, 0, 2, 0};
}

void App::Run() {
  con_.SetKeyboardFlags(kCapsLockOnly);
  con_.SetColor(7, 0);
  con_.ClearScreen();
  TitleScreen();
  con_.ClearScreen();
  RunFrom(Jump{Target::kResetHotKeys});
}

void App::TitleScreen() {
  const std::string lines[] = {
      kBoxTop,
      Framed(std::string(15, ' ') + "T A L V E N A" + std::string(5, ' ') + VersionLabel()),
      Framed(""),
      Framed(Centred("Rebuilt for today's terminals by the Talvena project, 2026", 75)),
      Framed(""),
      Framed(Centred("No telephone line: questions and fixes go to the project's issue list", 75)),
      Framed(""),
      Framed(" This program will calculate the body composition of both males and females"),
      Framed(" using the same proceedure (STANDARD METHODS FOR DETERMINING BODY FAT      "),
      Framed(" USING BODY CIRCUMFERENCES, HEIGHT AND WEIGHT) specified by the United     "),
      Framed(" States Military.                                                          "),
      Framed(""),
      Framed("                         Press any key to continue....                     "),
      kBoxBottom,
  };
  con_.Locate(5, 1);
  for (const auto& l : lines) con_.Print(l);
  // The key that ends the wait stays in the buffer and goes with the keys typed ahead.
  con_.Pause(0);
  con_.DiscardKeys(15);
}

void App::RunFrom(Jump first) {
  con_.SetErrorHandler([this](int n) { ErrorTrap(n); });
  Jump next = first;
  while (next.target != Target::kQuit) {
    try {
      next = RunTarget(next);
    } catch (const Jump& j) {
      next = j;
    } catch (const console::DeviceError& e) {
      // An error raised outside a device operation (a menu's unknown key, an overflow) or by the
      // trap's own dialog: the trap has nothing to retry, so it can only lead away.
      console::DispatchHold hold(con_);
      con_.Abandon();
      next = Jump{Target::kEnterMainMenu};
      try {
        ErrorTrap(e.number());
      } catch (const Jump& j) {
        next = j;
      } catch (const console::DeviceError&) {
        // Its dialog failed again: straight back to the main menu, which needs 80 columns.
        con_.SetWidth(80);
      }
    }
  }
}

Jump App::RunTarget(const Jump& j) {
  switch (j.target) {
    case Target::kEscape:
      EscapeKeyHandler();
      return EnterMainMenu();
    case Target::kResetHotKeys:
      ResetHotKeys();
      return EnterMainMenu();
    case Target::kEnterMainMenu:
      return EnterMainMenu();
    case Target::kRosterMenu:
      // A roster menu comes back only after a save (mode 1), such as the one the error trap
      // restarts after a bad file name; the main menu follows.
      RosterMenu(j.sex, mode_);
      return Jump{Target::kEnterMainMenu};
    case Target::kUtilityMenu:
      UtilityMenu();
      return Jump{Target::kEnterMainMenu};
    case Target::kActivity:
      if (testActivity) testActivity(*this);
      return Jump{Target::kEnterMainMenu};
    case Target::kQuit:
      break;
  }
  return Jump{Target::kQuit};
}

// --- hot keys ---

void App::ResetHotKeys() {
  for (int i = 0; i < 4; ++i) {
    con_.DefineKey(kEscNoLock + i, kEscLockStates[i], console::scan::kEsc);
    con_.TrapKey(kEscNoLock + i, [] { throw Jump{Target::kEscape}; });
    con_.EnableTrap(kEscNoLock + i);
  }
  con_.TrapKey(kF1, [] { throw Jump{Target::kEscape}; });
  con_.EnableTrap(kF1);
  con_.DisableTrap(kF5);
  con_.DisableTrap(kF10);
  con_.SetColor(7, 0);
}

void App::EnableEscapeTraps() {
  for (int n = kEscNoLock; n <= kEscBothLocks; ++n) con_.EnableTrap(n);
}

void App::BindRosterKeys(Sex sex) {
  const Sex other = sex == Sex::male ? Sex::female : Sex::male;
  auto lastMenu = [this, sex] {
    mode_ = 0;
    throw Jump{Target::kRosterMenu, sex};
  };
  auto switchSex = [this, other] {
    mode_ = rosterOf(other).publishedCount > 0 ? 2 : 0;
    throw Jump{Target::kRosterMenu, other};
  };
  auto f10 = [&] {
    con_.TrapKey(kF10, lastMenu);
    con_.EnableTrap(kF10);
  };
  auto f5 = [&] {
    con_.TrapKey(kF5, switchSex);
    con_.EnableTrap(kF5);
  };
  // The two menus set their keys up in different orders.
  if (sex == Sex::male) {
    EnableEscapeTraps();
    f10();
    f5();
  } else {
    f10();
    f5();
    EnableEscapeTraps();
  }
}

void App::BindUtilityF1() {
  con_.TrapKey(kF1, [] { throw Jump{Target::kUtilityMenu}; });
  con_.EnableTrap(kF1);
}

void App::PopAll() {
  for (int i = 0; i < 3; ++i) ui::PopWindowPage(con_);
}

void App::EscapeKeyHandler() {
  con_.ClearScreen();
  PopAll();
  ResetHotKeys();
}

// --- main menu ---

Jump App::EnterMainMenu() {
  con_.SetErrorHandler([this](int n) { ErrorTrap(n); });
  {
    int probe = 0;
    const auto here = reinterpret_cast<uintptr_t>(&probe);
    stackLow = std::min(stackLow, here);
    stackHigh = std::max(stackHigh, here);
    ++mainMenuShown;
  }
  con_.ClearScreen();
  const std::vector<std::string> title = {
      Pad("       T A L V E N A", 49),
      "                        by                       ",
      Pad(Centred("the Talvena project", 49), 49),
  };
  const std::vector<std::string> status = {
      "     Press [ Esc ] to return to this menu...     ",
      "     MALE   FILE ==> " + male_.fileName,
      "     FEMALE FILE ==> " + female_.fileName,
  };
  const std::vector<std::string> items = {
      "                     Male                        ",
      "                    Female",
      "                  Directions",
      "                   Utilities",
      "               Set Default Drive",
      "                     Quit",
  };
  const std::string prompt = std::string("Select a <Character> or use the ") + "\x18 \x19 \x11\xC4\xD9" + "keys";
  ui::Windows(con_, titleSpec_, title, "", "");
  ui::Windows(con_, statusSpec_, status, "", "");
  ui::Windows(con_, menuSpec_, items, " M A I N   M E N U  ", prompt);
  return Dispatch(menuSpec_.selection);
}

Jump App::Dispatch(int item) {
  switch (item) {
    case 1:
    case 2: {
      PopAll();
      const Sex sex = item == 1 ? Sex::male : Sex::female;
      currentActivity_ = item == 1 ? kMaleRoster : kFemaleRoster;
      mode_ = 0;
      RosterMenu(sex, mode_);
      return Jump{Target::kEnterMainMenu};
    }
    case 3:
      PopAll();
      con_.ClearScreen();
      currentActivity_ = kDirectionsOrUtilities;
      ViewTextFile("tvhelp.txt");
      return Jump{Target::kEnterMainMenu};
    case 4:
      PopAll();
      con_.ClearScreen();
      UtilityMenu();
      return Jump{Target::kEnterMainMenu};
    case 5:
      PopAll();
      con_.ClearScreen();
      ChooseDataDrive();
      return Jump{Target::kEnterMainMenu};
    case 6:
      PopAll();
      OfferSaveOnQuit();
      con_.SetColor(7, 0, 0);
      con_.ClearScreen();
      con_.SetKeyboardFlags(0x00);
      con_.ClearScreen();
      return Jump{Target::kQuit};
    default:
      return Jump{Target::kEnterMainMenu};
  }
}

void App::OfferSaveOnQuit() {
  if (male_.publishedCount == 0 && female_.publishedCount == 0) return;
  const struct {
    Sex sex;
    const char* prompt;
  } questions[] = {{Sex::male, "SAVE MALE FILE Y/N"}, {Sex::female, "SAVE FEMALE FILE Y/N"}};
  for (const auto& q : questions) {
    if (rosterOf(q.sex).publishedCount == 0) continue;
    con_.Locate(24);
    con_.Beep();
    const std::string answer = con_.PromptedText(q.prompt, PromptForm::Question);
    if (!answer.empty() && (answer[0] == 'Y' || answer[0] == 'y')) {
      mode_ = 1;
      RosterMenu(q.sex, mode_);
    }
  }
}

// --- the error trap ---

void App::ErrorTrap(int number) {
  for (int i = 0; i < 4; ++i) con_.DefineKey(kEscNoLock + i, kEscLockStates[i], console::scan::kEsc);
  con_.DisableTrap(kF1);
  EnableEscapeTraps();

  if (number == console::err::kIllegalFunctionCall) {
    con_.DiscardKeys(20);
    throw Jump{Target::kEnterMainMenu};
  }

  con_.SetWidth(40);
  con_.ClearScreen();
  con_.Locate(10, 1);
  con_.SetColor(30);
  con_.Print("E R R O R");
  con_.SetColor(7, 0);
  con_.LineEnd();
  con_.LineEnd();
  con_.PlayNotes(kErrorTune);
  con_.Pause(1);

  auto retryOrAbort = [&](const char* first, const char* second) {
    con_.Print(first);
    con_.Print(second);
    for (;;) {
      const std::string k = con_.PollKey();
      if (k == "r" || k == "R") {
        con_.SetWidth(80);
        return;  // the failed operation runs again
      }
      if (k == "a" || k == "A") {
        con_.SetWidth(80);
        throw Jump{Target::kEnterMainMenu};
      }
    }
  };
  auto back = [&](double seconds, Jump to) {
    con_.Pause(seconds);
    con_.SetWidth(80);
    throw to;
  };

  switch (number) {
    case console::err::kPrinterNotReady:
    case console::err::kPrinterFault:
    case console::err::kOutOfPaper:
      return retryOrAbort(" PRINTER NOT READY ", "(R)etry or (A)bort ");
    case console::err::kDeviceIoError:
      con_.Print("DEVICE I/O ERROR");
      con_.Print("MAYBE DISK ISN'T FORMATTED");
      back(3, Jump{Target::kEnterMainMenu});
      break;
    case console::err::kDiskFull:
      return retryOrAbort("DISK IS FULL", "(R)etry with different disk or (A)bort ");
    case console::err::kDiskMediaError:
      return retryOrAbort("BAD DISK ", " (R)etry with different disk or (A)bort ");
    case console::err::kTooManyFiles:
      return retryOrAbort("TOO MANY FILES ON THIS DISK", "(R)etry with different disk or (A)bort ");
    case console::err::kPermissionDenied:
      return retryOrAbort("DISK IS WRITE PROTECTED", "(R)etry or (A)bort ");
    case console::err::kDiskNotReady:
      return retryOrAbort("DRIVE NOT READY", "(R)etry or (A)bort ");
    case console::err::kFileNotFound:
      if (currentActivity_ == kMaleRoster || currentActivity_ == kFemaleRoster ||
          currentActivity_ == kDirectionsOrUtilities) {
        con_.Print("FILE NOT FOUND");
        if (currentActivity_ == kMaleRoster) {
          male_.fileName.clear();
          female_.fileName.clear();
        } else if (currentActivity_ == kFemaleRoster) {
          female_.fileName.clear();
        }
        con_.Pause(2);
        con_.SetWidth(80);
        if (currentActivity_ == kDirectionsOrUtilities) throw Jump{Target::kEnterMainMenu};
        mode_ = 0;
        throw Jump{Target::kRosterMenu, currentActivity_ == kMaleRoster ? Sex::male : Sex::female};
      }
      break;
    case console::err::kBadFileName:
      if (currentActivity_ == kMaleRoster || currentActivity_ == kFemaleRoster ||
          currentActivity_ == kDirectionsOrUtilities) {
        con_.Print("BAD FILE NAME");
        con_.Pause(2);
        if (currentActivity_ == kDirectionsOrUtilities) {
          con_.SetWidth(80);
          throw Jump{Target::kEnterMainMenu};
        }
        const Sex sex = currentActivity_ == kMaleRoster ? Sex::male : Sex::female;
        rosterOf(sex).fileName.clear();
        con_.SetWidth(80);
        mode_ = 1;
        throw Jump{Target::kRosterMenu, sex};
      }
      break;
    default:
      break;
  }

  // Any other error: its number, then the main menu.
  con_.DiscardKeys(15);
  con_.ClearScreen();
  console::PrintItems(con_, {Item("ERROR NUMBER ", Sep::None), Item(Value(number))});
  con_.Pause(5);
  con_.SetWidth(80);
  throw Jump{Target::kEnterMainMenu};
}

// --- activities still to come ---

void App::Notice(const std::string& text) {
  con_.SetColor(7, 0);
  con_.ClearScreen();
  con_.Locate(12, 1);
  con_.Print(Centred(text, 79));
  con_.Locate(14, 1);
  con_.Print(Centred("Press any key to return to the main menu.", 79));
  con_.WaitForKeyPress();
  con_.PollKey();
}

void App::RosterMenu(Sex sex, int& mode) {
  if (sex == Sex::female) con_.ClearScreen();
  BindRosterKeys(sex);
  const int entered = mode;
  mode = 0;
  model::Roster& r = rosterOf(sex);
  if (entered == 1) return;  // saving comes with the roster files
  r.publishedCount = r.count;
  Notice(std::string("The ") + (sex == Sex::male ? "MALE" : "FEMALE") + " roster menu is not in this version yet.");
}

void App::ViewTextFile(const std::string&) { Notice("The directions viewer is not in this version yet."); }

void App::UtilityMenu() {
  currentActivity_ = kDirectionsOrUtilities;
  con_.ClearScreen();
  BindUtilityF1();
  Notice("The utility menu is not in this version yet.");
}

void App::ChooseDataDrive() {
  EnableEscapeTraps();
  Notice("Choosing the data drive is not in this version yet.");
}

}  // namespace shell

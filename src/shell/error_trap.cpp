#include "shell/error_trap.h"

#include <optional>
#include <span>

#include "console/devices/device_error.h"
#include "flow/hotkeys.h"
#include "flow/jump.h"
#include "format/print.h"
#include "ui/answers.h"
#include "ui/text.h"

namespace shell {

using flow::Activity;
using flow::Jump;
using flow::Target;
using model::Sex;
namespace err = console::err;

namespace {

enum class AfterDialog {
  kRetryOrAbort,  // the prompt: R runs the failed operation again, A goes to the main menu
  kMainMenu,      // after the pause
  kRosterMenu,    // the roster menu of the activity's sex, after the pause
  kSaveAgain,     // the activity's roster saved again (it asks for a name), after the pause
};

enum class NamesForgotten {
  kNothing,
  kBothBeforePause,  // the male roster's activity forgets both names
  kFemaleBeforePause,
  kOwnAfterPause,  // the activity's own roster
};

struct Row {
  int error;
  std::optional<Activity> activity;  // none: any activity
  const char* first;
  const char* second;  // nullptr: one line only
  AfterDialog then;
  double pauseSeconds = 0;
  NamesForgotten forget = NamesForgotten::kNothing;
};

constexpr const char* kRetryOrAbort = "(R)etry or (A)bort ";
constexpr const char* kRetryOtherDisk = "(R)etry with different disk or (A)bort ";
constexpr const char* kPrinterNotReady = " PRINTER NOT READY ";

// The first row that matches decides; an error no row names is shown by its number.
const Row kRows[] = {
    {err::kPrinterNotReady, {}, kPrinterNotReady, kRetryOrAbort, AfterDialog::kRetryOrAbort},
    {err::kPrinterFault, {}, kPrinterNotReady, kRetryOrAbort, AfterDialog::kRetryOrAbort},
    {err::kOutOfPaper, {}, kPrinterNotReady, kRetryOrAbort, AfterDialog::kRetryOrAbort},
    {err::kFileNotFound, Activity::kMaleRoster, "FILE NOT FOUND", nullptr, AfterDialog::kRosterMenu, 2,
     NamesForgotten::kBothBeforePause},
    {err::kFileNotFound, Activity::kFemaleRoster, "FILE NOT FOUND", nullptr, AfterDialog::kRosterMenu, 2,
     NamesForgotten::kFemaleBeforePause},
    {err::kFileNotFound, Activity::kDirectionsOrUtilities, "FILE NOT FOUND", nullptr, AfterDialog::kMainMenu, 2},
    {err::kDeviceIoError, {}, "DEVICE I/O ERROR", "MAYBE DISK ISN'T FORMATTED", AfterDialog::kMainMenu, 3},
    {err::kDiskFull, {}, "DISK IS FULL", kRetryOtherDisk, AfterDialog::kRetryOrAbort},
    {err::kDiskMediaError, {}, "BAD DISK ", " (R)etry with different disk or (A)bort ", AfterDialog::kRetryOrAbort},
    {err::kBadFileName, Activity::kMaleRoster, "BAD FILE NAME", nullptr, AfterDialog::kSaveAgain, 2, NamesForgotten::kOwnAfterPause},
    {err::kBadFileName, Activity::kFemaleRoster, "BAD FILE NAME", nullptr, AfterDialog::kSaveAgain, 2,
     NamesForgotten::kOwnAfterPause},
    {err::kBadFileName, Activity::kDirectionsOrUtilities, "BAD FILE NAME", nullptr, AfterDialog::kMainMenu, 2},
    {err::kTooManyFiles, {}, "TOO MANY FILES ON THIS DISK", kRetryOtherDisk, AfterDialog::kRetryOrAbort},
    {err::kPermissionDenied, {}, "DISK IS WRITE PROTECTED", kRetryOrAbort, AfterDialog::kRetryOrAbort},
    {err::kDiskNotReady, {}, "DRIVE NOT READY", kRetryOrAbort, AfterDialog::kRetryOrAbort},
};

const Row* Find(int number, Activity activity) {
  for (const Row& r : kRows)
    if (r.error == number && (!r.activity || *r.activity == activity)) return &r;
  return nullptr;
}

// Runs the dialog on 40 columns; every way out of it, Retry, a Jump or a failure of the dialog
// itself, leaves 80 columns behind.
template <class Dialog>
void OnFortyColumns(const TrapParts& t, Dialog dialog) {
  t.display.SetWidth(40);
  try {
    dialog();
  } catch (const Jump&) {
    t.display.SetWidth(80);
    throw;
  } catch (const console::DeviceError&) {
    t.display.SetWidth(80);
    throw;
  } catch (const format::Error&) {
    t.display.SetWidth(80);
    throw;
  }
  t.display.SetWidth(80);
}

void RetryOrAbort(const TrapParts& t) {
  const char k = ui::PollAnswer(t.keys, "rRaA");
  if (k == 'a' || k == 'A') throw Jump{Target::kEnterMainMenu};
  // R: the failed operation runs again.
}

void ShowUnlisted(const TrapParts& t, int number) {
  t.keys.DiscardKeys(15);
  t.display.ClearScreen();
  format::PrintItems(t.display,
                      {format::Item("ERROR NUMBER ", format::Sep::None), format::Item(format::Value(number))});
  t.clock.Pause(5);
}

// The 40-column part: the heading, the tune, the row's lines, then Retry or where it leads.
void ShowAndLead(const TrapParts& t, flow::State& state, int number) {
  t.display.ClearScreen();
  t.display.Locate(10, 1);
  t.display.SetColor(30);
  t.display.Print("E R R O R");
  t.display.SetColor(7, 0);
  t.display.LineEnd();
  t.display.LineEnd();
  t.sound.PlayNotes(ui::kWarningTune);
  t.clock.Pause(1);

  // A bad file name belongs to the roster whose file it names. Saving: that roster's save starts
  // again, whichever activity the main menu started. Opening a roster file to read: it is a file
  // that cannot be there, handled as a missing one, never as a save.
  Activity activity = state.currentActivity;
  int handledAs = number;
  if (number == err::kBadFileName && state.savingRoster) activity = flow::RosterActivity(*state.savingRoster);
  if (number == err::kBadFileName && state.openingRoster) handledAs = err::kFileNotFound;
  const Row* row = Find(handledAs, activity);
  if (!row) {
    ShowUnlisted(t, number);
    throw Jump{Target::kEnterMainMenu};
  }
  t.display.Print(handledAs == number ? row->first : "BAD FILE NAME");
  if (row->second) t.display.Print(row->second);
  if (row->then == AfterDialog::kRetryOrAbort) return RetryOrAbort(t);

  const Sex sex = activity == Activity::kMaleRoster ? Sex::male : Sex::female;
  switch (row->forget) {
    case NamesForgotten::kBothBeforePause:
      state.male.fileName.clear();
      state.female.fileName.clear();
      break;
    case NamesForgotten::kFemaleBeforePause:
      state.female.fileName.clear();
      break;
    default:
      break;
  }
  t.clock.Pause(row->pauseSeconds);
  if (row->forget == NamesForgotten::kOwnAfterPause) state.rosterOf(sex).fileName.clear();
  switch (row->then) {
    case AfterDialog::kRosterMenu:
      throw Jump{Target::kRosterMenu, sex, flow::RosterMenuMode::kShow};
    case AfterDialog::kSaveAgain:
      throw Jump{Target::kRosterMenu, sex, flow::RosterMenuMode::kSave};
    default:
      throw Jump{Target::kEnterMainMenu};
  }
}

}  // namespace

void ErrorTrap(const TrapParts& t, flow::State& state, int number) {
  flow::ErrorTrapKeys(t.keys);

  if (number == err::kIllegalFunctionCall) {
    t.keys.DiscardKeys(20);
    throw Jump{Target::kEnterMainMenu};
  }
  OnFortyColumns(t, [&] { ShowAndLead(t, state, number); });
}

}  // namespace shell

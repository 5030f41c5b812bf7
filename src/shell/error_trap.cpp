#include "shell/error_trap.h"

#include <optional>
#include <span>

#include "console/format/print.h"
#include "flow/hotkeys.h"
#include "flow/jump.h"
#include "ui/answers.h"

namespace shell {

using flow::Activity;
using flow::Jump;
using flow::Target;
using model::Sex;
namespace err = console::err;

namespace {

constexpr const char* kErrorTune = "T150 O1 L3 A L8 B O2 L8 C O1 P8 L8 A";

enum class Then {
  kRetryOrAbort,  // the prompt: R runs the failed operation again, A goes to the main menu
  kMainMenu,      // after the pause
  kRosterMenu,    // the roster menu of the activity's sex, after the pause
  kSaveAgain,     // the activity's roster saved again (it asks for a name), after the pause
};

enum class Forget {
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
  Then then;
  double pauseSeconds = 0;
  Forget forget = Forget::kNothing;
};

constexpr const char* kRetryOrAbort = "(R)etry or (A)bort ";
constexpr const char* kRetryOtherDisk = "(R)etry with different disk or (A)bort ";
constexpr const char* kPrinterNotReady = " PRINTER NOT READY ";

// The first row that matches decides; an error no row names is shown by its number.
const Row kRows[] = {
    {err::kPrinterNotReady, {}, kPrinterNotReady, kRetryOrAbort, Then::kRetryOrAbort},
    {err::kPrinterFault, {}, kPrinterNotReady, kRetryOrAbort, Then::kRetryOrAbort},
    {err::kOutOfPaper, {}, kPrinterNotReady, kRetryOrAbort, Then::kRetryOrAbort},
    {err::kFileNotFound, Activity::kMaleRoster, "FILE NOT FOUND", nullptr, Then::kRosterMenu, 2,
     Forget::kBothBeforePause},
    {err::kFileNotFound, Activity::kFemaleRoster, "FILE NOT FOUND", nullptr, Then::kRosterMenu, 2,
     Forget::kFemaleBeforePause},
    {err::kFileNotFound, Activity::kDirectionsOrUtilities, "FILE NOT FOUND", nullptr, Then::kMainMenu, 2},
    {err::kDeviceIoError, {}, "DEVICE I/O ERROR", "MAYBE DISK ISN'T FORMATTED", Then::kMainMenu, 3},
    {err::kDiskFull, {}, "DISK IS FULL", kRetryOtherDisk, Then::kRetryOrAbort},
    {err::kDiskMediaError, {}, "BAD DISK ", " (R)etry with different disk or (A)bort ", Then::kRetryOrAbort},
    {err::kBadFileName, Activity::kMaleRoster, "BAD FILE NAME", nullptr, Then::kSaveAgain, 2, Forget::kOwnAfterPause},
    {err::kBadFileName, Activity::kFemaleRoster, "BAD FILE NAME", nullptr, Then::kSaveAgain, 2,
     Forget::kOwnAfterPause},
    {err::kBadFileName, Activity::kDirectionsOrUtilities, "BAD FILE NAME", nullptr, Then::kMainMenu, 2},
    {err::kTooManyFiles, {}, "TOO MANY FILES ON THIS DISK", kRetryOtherDisk, Then::kRetryOrAbort},
    {err::kPermissionDenied, {}, "DISK IS WRITE PROTECTED", kRetryOrAbort, Then::kRetryOrAbort},
    {err::kDiskNotReady, {}, "DRIVE NOT READY", kRetryOrAbort, Then::kRetryOrAbort},
};

const Row* Find(int number, Activity activity) {
  for (const Row& r : kRows)
    if (r.error == number && (!r.activity || *r.activity == activity)) return &r;
  return nullptr;
}

// Runs the dialog on 40 columns; every way out of it, Retry, a Jump or a failure of the dialog
// itself, leaves 80 columns behind.
template <class Dialog>
void OnFortyColumns(console::Console& con, Dialog dialog) {
  con.SetWidth(40);
  try {
    dialog();
  } catch (const Jump&) {
    con.SetWidth(80);
    throw;
  } catch (const console::DeviceError&) {
    con.SetWidth(80);
    throw;
  }
  con.SetWidth(80);
}

void RetryOrAbort(console::Console& con) {
  const char k = ui::PollAnswer(con, "rRaA");
  if (k == 'a' || k == 'A') throw Jump{Target::kEnterMainMenu};
  // R: the failed operation runs again.
}

void ShowUnlisted(console::Console& con, int number) {
  con.DiscardKeys(15);
  con.ClearScreen();
  console::PrintItems(con, {console::Item("ERROR NUMBER ", console::Sep::None), console::Item(console::Value(number))});
  con.Pause(5);
}

// The 40-column part: the heading, the tune, the row's lines, then Retry or where it leads.
void ShowAndLead(console::Console& con, flow::State& state, int number) {
  con.ClearScreen();
  con.Locate(10, 1);
  con.SetColor(30);
  con.Print("E R R O R");
  con.SetColor(7, 0);
  con.LineEnd();
  con.LineEnd();
  con.PlayNotes(kErrorTune);
  con.Pause(1);

  // A bad file name belongs to the roster whose file it names. Saving: that roster's save starts
  // again, whichever activity the main menu started. Opening a roster file to read: it is a file
  // that cannot be there, handled as a missing one, never as a save.
  Activity activity = state.currentActivity;
  int handledAs = number;
  if (number == err::kBadFileName && state.savingRoster) activity = flow::RosterActivity(*state.savingRoster);
  if (number == err::kBadFileName && state.openingRoster) handledAs = err::kFileNotFound;
  const Row* row = Find(handledAs, activity);
  if (!row) {
    ShowUnlisted(con, number);
    throw Jump{Target::kEnterMainMenu};
  }
  con.Print(handledAs == number ? row->first : "BAD FILE NAME");
  if (row->second) con.Print(row->second);
  if (row->then == Then::kRetryOrAbort) return RetryOrAbort(con);

  const Sex sex = activity == Activity::kMaleRoster ? Sex::male : Sex::female;
  switch (row->forget) {
    case Forget::kBothBeforePause:
      state.male.fileName.clear();
      state.female.fileName.clear();
      break;
    case Forget::kFemaleBeforePause:
      state.female.fileName.clear();
      break;
    default:
      break;
  }
  con.Pause(row->pauseSeconds);
  if (row->forget == Forget::kOwnAfterPause) state.rosterOf(sex).fileName.clear();
  switch (row->then) {
    case Then::kRosterMenu:
      throw Jump{Target::kRosterMenu, sex, flow::RosterMenuMode::kShow};
    case Then::kSaveAgain:
      throw Jump{Target::kRosterMenu, sex, flow::RosterMenuMode::kSave};
    default:
      throw Jump{Target::kEnterMainMenu};
  }
}

}  // namespace

void ErrorTrap(console::Console& con, flow::State& state, int number) {
  flow::ErrorTrapKeys(con);

  if (number == err::kIllegalFunctionCall) {
    con.DiscardKeys(20);
    throw Jump{Target::kEnterMainMenu};
  }
  OnFortyColumns(con, [&] { ShowAndLead(con, state, number); });
}

}  // namespace shell

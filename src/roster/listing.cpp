#include "roster/listing.h"

#include <algorithm>
#include <string>
#include <utility>

#include "format/print.h"
#include "roster/correction.h"
#include "roster/entry.h"
#include "roster/files.h"
#include "roster/screen_pieces.h"
#include "roster/screening.h"
#include "ui/answers.h"

namespace roster {

void RefuseRecordNumber(Context& ctx) {
  ctx.sound.Beep();
  ctx.display.ClearScreen();
  ctx.display.Print(ctx.profile.outOfRangeNotice);
  ctx.clock.Pause(2);
}

namespace {

// The students back as they were before a deletion, under the name the reread left (the error
// trap may have forgotten it): without a name, nothing says the roster is in a file.
void RestoreStudents(model::Roster& r, const model::Roster& before) {
  r.entries = before.entries;
  r.marks = before.marks;
  r.count = before.count;
  r.publishedCount = before.publishedCount;
  r.saved = before.saved && !r.fileName.empty();
}

}  // namespace

void RosterListing(Context& ctx) {
  console::Display& display = ctx.display;
  console::KeyInput& keys = ctx.keys;
  model::Roster& r = ctx.roster;
  r.publishedCount = r.count;
  display.ClearScreen();
  SortQuestion(ctx);
  ListingHeader(display, ctx.sex);
  SexBanner(display, ctx.sex);
  ctx.listingRow = 1;
  for (int k = 1; k <= r.count; ++k) {
    ++ctx.listingRow;
    if (ctx.listingRow == 15) {
      ShowAnyKeyLine(display);
      // An extended key comes in two reads: both go, so the next page waits for its own key.
      if (keys.WaitKey() == std::string(1, '\0')) keys.WaitKey();
      keys.DiscardKeys(15);
      display.ClearScreen();
      ListingHeader(display, ctx.sex);
      ctx.listingRow = 2;
      SexBanner(display, ctx.sex);
    }
    ListingLine(ctx, k, ctx.listingRow);
  }
}

void SortQuestion(Context& ctx) {
  console::Display& display = ctx.display;
  console::KeyInput& keys = ctx.keys;
  model::Roster& r = ctx.roster;
  model::DropTrailingBlankEntry(r);
  const int n = r.count;
  display.ClearScreen();
  display.SetColor(0, 7);
  display.Locate(10);
  display.Print(" SORT THIS FILE Y/N? ");
  display.SetColor(7, 0);
  display.Locate(1);
  if (!ui::PollYesNo(keys)) {
    display.ClearScreen();
    return;
  }
  display.ClearScreen();
  // Exchange sort by the names' bytes; std::string compares them as unsigned characters and
  // puts a prefix first. Equal names may change places.
  for (int a = 1; a <= n - 1; ++a)
    for (int b = a + 1; b <= n; ++b) {
      auto& x = r.entries.at(static_cast<size_t>(a));
      auto& y = r.entries.at(static_cast<size_t>(b));
      if (x.name > y.name) {
        std::swap(x, y);
        std::swap(r.marks.at(static_cast<size_t>(a)), r.marks.at(static_cast<size_t>(b)));
      }
    }
}

void ReviewPrompt(Context& ctx) {
  console::Display& display = ctx.display;
  console::KeyInput& keys = ctx.keys;
  model::Roster& r = ctx.roster;
  for (;;) {
    if (ctx.profile.reviewUnsaves == ReviewUnsaves::eachQuestion) r.saved = false;
    display.Locate(std::clamp(ctx.listingRow + 1, 1, console::kRows));
    const std::string answer = keys.PromptedText("IS EVERYTHING O.K Y/N");
    if (answer == "Y" || answer == "y") return;
    if (answer != "N" && answer != "n") continue;
    const int k = keys.PromptedInteger("WHICH ONE (TYPE IN THE NUMBER)");
    if (k > r.count || k < 1) {
      RefuseRecordNumber(ctx);
    } else {
      RecordCorrection(ctx, k);
    }
    RosterListing(ctx);
  }
}

void RecordCorrection(Context& ctx, int k) {
  console::Display& display = ctx.display;
  if (ctx.profile.reviewUnsaves == ReviewUnsaves::eachCorrection) ctx.roster.saved = false;
  display.ClearScreen();
  SexBanner(display, ctx.sex);
  format::PrintItems(display, {format::Item("RECORD # ", format::Sep::None), format::Item(format::Value(k))});
  display.Print("TYPE IN THE CORRECTION OR JUST PRESS ENTER");
  display.LineEnd();
  CorrectFields(ctx, k, ctx.profile.recordCorrection, true);
  ComputeComposition(ctx, k);
}

void DeleteStudent(Context& ctx) {
  console::Display& display = ctx.display;
  console::KeyInput& keys = ctx.keys;
  model::Roster& r = ctx.roster;
  if (r.count == 0) LoadRoster(ctx);
  RosterListing(ctx);
  const int k = keys.PromptedInteger("Which one to delete");
  // Only a student of the roster can go; anything else would drop the wrong one or reach
  // outside the slots.
  if (k < 1 || k > r.count) {
    RefuseRecordNumber(ctx);
    BackToRosterMenu(ctx);
  }
  const model::Roster before = r;
  for (int i = k; i <= r.count - 1; ++i) {
    r.entries.at(static_cast<size_t>(i)) = r.entries.at(static_cast<size_t>(i + 1));
    r.marks.at(static_cast<size_t>(i)) = r.marks.at(static_cast<size_t>(i + 1));
  }
  --r.count;
  // A change the file does not have, whichever way this screen is left.
  r.saved = false;
  RosterListing(ctx);
  display.Print("Is this O.K. Y/N");
  if (ui::PollYesNo(keys)) BackToRosterMenu(ctx);

  // Undo: the file read again. When there is none to read, the class comes back from the copy.
  r.count = 0;
  ctx.listingRow = 0;
  try {
    ReloadRoster(ctx);
  } catch (...) {
    RestoreStudents(r, before);
    throw;
  }
  if (before.fileName.empty()) {
    RestoreStudents(r, before);
  } else {
    r.saved = before.saved;
  }
  RosterListing(ctx);
  ReviewPrompt(ctx);
  BackToRosterMenu(ctx);
}

}  // namespace roster

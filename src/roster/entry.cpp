#include "roster/entry.h"

#include <string>

#include "bodyfat/rounding.h"
#include "format/cp437.h"
#include "format/number_text.h"
#include "format/print.h"
#include "roster/correction.h"
#include "roster/files.h"
#include "roster/listing.h"
#include "roster/names.h"
#include "roster/popup.h"
#include "roster/screen_pieces.h"
#include "roster/screening.h"
#include "ui/answers.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace roster {

using model::StudentEntry;

namespace {

model::StudentEntry& Slot(Context& ctx, int n) { return ctx.roster.entries.at(static_cast<size_t>(n)); }

// A capacity notice alone on the screen for 5 seconds; the last-entry and the full notice play the
// tune on either side of clearing the screen. The key that ends the wait stays for what follows
// (the first key of the name, or the save question).
void CapacityNotice(Context& ctx, std::string_view text, bool tuneBeforeClearing) {
  PopUp up(ctx.display, ctx.keys);
  if (tuneBeforeClearing) ctx.sound.PlayNotes(ui::kWarningTune);
  ctx.display.ClearScreen();
  if (!tuneBeforeClearing) ctx.sound.PlayNotes(ui::kWarningTune);
  ctx.display.Print(text);
  ctx.clock.Pause(5);
  up.Close();
}

void LastEntryWarning(Context& ctx) {
  CapacityNotice(ctx, "This is your last Entry for this file. Max 100 ", true);
}

void RosterFullNotice(Context& ctx) { CapacityNotice(ctx, "No entries can be added to this file.", false); }

// The name had a second comma: the student is asked for again in the same slot.
void CommaRejection(Context& ctx) {
  console::Display& display = ctx.display;
  console::KeyInput& keys = ctx.keys;
  console::SoundOut& sound = ctx.sound;
  PopUp up(display, keys);
  display.ClearScreen();
  sound.Beep();
  display.Locate(5);
  display.Print(ctx.profile.commaNotice);
  display.LineEnd();
  display.Print("                Use a dash (-) or a space ( ) in its place.");
  AnyKeyPause(display, keys);
  up.Close();
  display.ClearScreen();
  --ctx.roster.count;
  if (ctx.roster.count >= 1) RecentEntriesView(ctx);
}

[[noreturn]] void EndOfEntry(Context& ctx) {
  model::Roster& r = ctx.roster;
  if (ctx.profile.loneBlankEntryStays) {
    ui::PopWindowPage(ctx.display);
    // The blank entry stays counted until the next operation that drops it.
    if (r.count == 1) BackToRosterMenu(ctx);
    --r.count;
  } else {
    --r.count;
    ui::PopWindowPage(ctx.display);
  }
  RosterListing(ctx);
  ReviewPrompt(ctx);
  AskToSave(ctx);
  BackToRosterMenu(ctx);
}

void Confirmation(Context& ctx) {
  console::Display& display = ctx.display;
  display.SetColor(15, 0);
  if (ctx.profile.confirmAfterEmptyLine) display.LineEnd();
  display.Print(ctx.profile.confirmation);
  display.SetColor(7, 0);
}

enum class Step { kNext, kAgain };

// One student: from the count advanced to the recent entries shown. kAgain after a comma
// rejection, which asks for the same slot again.
Step EntryStep(Context& ctx) {
  console::Display& display = ctx.display;
  console::KeyInput& keys = ctx.keys;
  model::Roster& r = ctx.roster;
  const Profile& p = ctx.profile;
  if (p.coloursBeforeCount) display.SetColor(7, 0, 0);
  r.saved = false;
  ++r.count;
  r.publishedCount = r.count;
  if (r.count > model::kRosterCapacity) {
    // Back to 100 before the notice, so a hot key during its wait cannot leave a 101st.
    r.count = model::kRosterCapacity;
    r.publishedCount = r.count;
    RosterFullNotice(ctx);
    AskToSave(ctx);
    BackToRosterMenu(ctx);
  }
  // A student cut short by a hot key must not keep what an earlier one left in the slot.
  StudentEntry& entry = Slot(ctx, r.count);
  entry = StudentEntry{};
  r.marks.at(static_cast<size_t>(r.count)) = {};
  entry.name = std::string(model::kBlankName);
  if (r.count == model::kRosterCapacity) LastEntryWarning(ctx);

  display.Locate(15);
  if (!p.coloursBeforeCount) display.SetColor(7, 0, 0);
  format::PrintItems(display, {format::Item(format::Value(static_cast<int>(r.count)), format::Sep::None)});
  display.Write(p.namePrompt);
  std::string name = format::UpperCaseInCp437(ReadNameField(display, keys).substr(0, kNameWidth));
  if (ReplaceFirstComma(name)) {
    CommaRejection(ctx);
    return Step::kAgain;
  }
  entry.name = name;
  // A hot key pressed in the field is acted on now, before the name is looked at: an empty one
  // then stays counted as the trailing blank entry.
  keys.Step();
  if (model::IsBlankName(name)) EndOfEntry(ctx);

  if (p.coloursBeforeMeasurements) display.SetColor(7, 0);
  const std::span<const model::Field> fields = p.fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    float value = format::TextToSingle(keys.ReadWholeLine(fields[i].prompt));
    if (fields[i].rounding == model::Rounding::quarterInch) bodyfat::RoundToQuarterInch(value);
    entry.*fields[i].member = value;
  }

  for (;;) {
    Confirmation(ctx);
    if (ui::PollYesNo(keys)) break;
    EntryCorrection(ctx, r.count);
  }
  ComputeComposition(ctx, r.count);
  r.marks.at(static_cast<size_t>(r.count)).marked = true;  // typed whole and confirmed
  RecentEntriesView(ctx);
  return Step::kNext;
}

}  // namespace

void EntryHelpWindow(Context& ctx) {
  ui::WindowSpec window{.action = ui::WindowAction::kDrawOnly, .edgeType = ui::EdgeType::kSingle, .top = 22, .left = 1,
                      .borderFg = 3, .borderBg = 0, .textFg = 0, .textBg = 7, .highlightFg = 0, .highlightBg = 0,
                      .titleFg = 0, .titleBg = 3, .promptFg = 0, .promptBg = 3};
  const ui::TextLines lines{"Press ENTER after each entry. - [F5] Switch Male or Female, [F10] Last Menu",
                            "When completed press ENTER alone at the Name field ** [ESC] for MAIN MENU"};
  ui::Windows(ctx.display, ctx.keys, window, lines, "", "");
}

void EnterNewRecords(Context& ctx) {
  EntryHelpWindow(ctx);
  for (;;) {
    if (EntryStep(ctx) == Step::kAgain) EntryHelpWindow(ctx);
  }
}

void RecentEntriesView(Context& ctx) {
  console::Display& display = ctx.display;
  model::Roster& r = ctx.roster;
  ctx.listingRow = 1;
  display.ClearScreen();
  ListingHeader(display, ctx.sex);
  SexBanner(display, ctx.sex);
  model::DropTrailingBlankEntry(r);
  // The blanking ends its line, so the name prompt that follows starts in column 1 even when the
  // view had no entry to show.
  const auto blank = [&] {
    display.Locate(ctx.listingRow, 1);
    display.Print(std::string(79, ' '));
  };
  // Below 13 entries the first pass stands for slot 0 on an empty row 2, and the count goes on
  // from slot 1.
  for (int k = r.count - 12; k <= r.count; ++k) {
    ++ctx.listingRow;
    if (k < 1) {
      k = 0;
      blank();
    }
    if (ctx.profile.coloursOnEachRecentLine) display.SetColor(7, 0, 0);
    ListingLine(ctx, k, ctx.listingRow);
    if (k == 0) blank();
  }
  EntryHelpWindow(ctx);
}

void ListingLine(Context& ctx, int k, int row) {
  console::Display& display = ctx.display;
  const StudentEntry& e = Slot(ctx, k);
  display.Locate(row, 1);
  format::PrintItems(display, {format::Item(format::Value(k), format::Sep::None),
                                format::Item(format::Value(e.name), format::Sep::None)});
  display.Locate(row, 20);
  for (const model::Field& f : ctx.profile.fields())
    format::PrintFormatted(display, f.screenPicture, {e.*f.member}, format::Sep::None);
  format::PrintFormatted(display, model::kCompositionScreenPicture, {e.composition});
}

void EntryCorrectionFields(Context& ctx, int n, bool markTyped) {
  console::Display& display = ctx.display;
  display.ClearScreen();
  display.Locate(13);
  const Profile& p = ctx.profile;
  if (p.correctionHeadingInverse) display.SetColor(0, 7);
  display.Print(p.correctionHeading);
  if (p.correctionHeadingInverse) display.SetColor(7, 0);
  display.LineEnd();
  CorrectFields(ctx, n, p.entryCorrection, markTyped);
}

void EntryCorrection(Context& ctx, int n) {
  EntryCorrectionFields(ctx, n, false);
  ComputeComposition(ctx, n);
}

}  // namespace roster

#include "roster/files.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "model/roster_file.h"
#include "roster/screening.h"
#include "roster/screen_pieces.h"
#include "ui/answers.h"
#include "ui/text.h"

namespace roster {

using model::kRosterCapacity;

namespace {

// Names the roster in a field of the state for as long as it lives, however the scope is left,
// so the error trap knows whose file failed.
class RosterInProgress {
 public:
  RosterInProgress(std::optional<model::Sex>& field, model::Sex sex) : field_(field) { field_ = sex; }
  ~RosterInProgress() { field_.reset(); }
  RosterInProgress(const RosterInProgress&) = delete;
  RosterInProgress& operator=(const RosterInProgress&) = delete;

 private:
  std::optional<model::Sex>& field_;
};

// The items of a record from the console's open file: each read is a device operation, so an
// error in it goes to the error trap.
class ChannelItems : public model::RecordItems {
 public:
  explicit ChannelItems(console::Files& files) : files_(files) {}
  std::string Text() override { return files_.ReadTextItem(); }
  float Number() override { return files_.ReadNumberItem(); }

 private:
  console::Files& files_;
};

// A file longer than a roster: the first 100 are in, the rest stay only in the file, whose name
// is forgotten so that no save can put the shortened roster in its place.
void LeftOutNotice(console::Display& display, console::KeyInput& keys, int leftOut) {
  display.SetColor(7, 0);
  display.ClearScreen();
  display.Locate(10, 1);
  display.Print("          Only the first 100 students of this file were loaded.");
  display.LineEnd();
  const std::string n = std::to_string(leftOut);
  display.Print(leftOut == 1 ? "          1 more student in the file was left out."
                             : "          " + n + " more students in the file were left out.");
  display.LineEnd();
  display.Print("          The file keeps them all: the next save asks for a new file name.");
  AnyKeyPause(display, keys);
}

// The file named by fileName read into the roster. asLoaded: a load, whose students are kept as
// read for the history; else the undo of a deletion.
void ReadRoster(Context& ctx, bool asLoaded);

}  // namespace

void AskToSave(Context& ctx) {
  console::Display& display = ctx.display;
  console::KeyInput& keys = ctx.keys;
  const Profile& p = ctx.profile;
  if (p.saveQuestionUnderBanner) {
    SexBanner(display, ctx.sex);
    display.Locate(22);
  }
  display.Print("SAVE THIS FILE Y/N?");
  if (p.saveQuestionUnderBanner) display.Locate(1);
  if (ui::PollYesNo(keys)) {
    SaveRoster(ctx);
    return;
  }
  display.ClearScreen();
  if (p.declinedSaveUnsaves) ctx.roster.saved = false;
}

void SaveRoster(Context& ctx) {
  console::Display& display = ctx.display;
  console::KeyInput& keys = ctx.keys;
  console::Files& files = ctx.files;
  model::Roster& r = ctx.roster;
  const Profile& p = ctx.profile;
  if (p.bannerOnSave) SexBanner(display, ctx.sex);
  if (r.count >= 0 && r.count <= 1 && model::IsBlankName(r.entries.at(static_cast<size_t>(r.count)).name)) {
    r.count = 0;
    return;
  }
  const RosterInProgress saving(ctx.state.savingRoster, ctx.sex);
  if (r.fileName.empty()) {
    if (p.clearBeforeNaming) display.ClearScreen();
    NamingScreen(ctx);
    r.fileName = keys.PromptedText(p.fileNamePrompt);
  }
  // A new file gets its name in capitals, as the PC gave it; an existing one keeps its own
  // spelling, since the disk finds it whatever the case.
  files.OpenForOutput(ui::UpperCase(r.fileName) + std::string(p.model.extension));
  model::DropTrailingBlankEntry(r);
  const int count = std::clamp<int>(r.count, 0, kRosterCapacity);
  for (int k = 1; k <= count; ++k)
    model::WriteRosterRecord(files.output(), ctx.sex, r.entries.at(static_cast<size_t>(k)));
  files.Close();
  // Only a file written whole and in place makes the roster saved: a save left at the name
  // prompt or abandoned after a disk error leaves it unsaved.
  r.saved = true;
  flow::RecordSave(ctx.state.recorder, r, ctx.sex, ctx.clock.Today());
}

void NamingScreen(Context& ctx) {
  static constexpr const char* kLines[] = {
      "                               Naming a file",
      "",
      "A file name should represent the class you are saving.  ",
      "For instance:",
      "PE4    PE10    PE10-4    PE4-10  etc..",
      "You can call it anything you like as long as it is no longer than",
      "8 characters and does not contain any SPACES, COMMAS, OR PERIODS.",
      "",
  };
  ctx.display.ClearScreen();
  for (const char* line : kLines) ctx.display.Print(line);
}

void LoadRoster(Context& ctx) {
  console::Display& display = ctx.display;
  console::KeyInput& keys = ctx.keys;
  console::Files& files = ctx.files;
  model::Roster& r = ctx.roster;
  const Profile& p = ctx.profile;
  display.ClearScreen();
  if (p.bannerOnLoad) SexBanner(display, ctx.sex);
  files.ListFiles(p.model.pattern);
  if (p.forgetFileBeforeLoadPrompt) {
    r.fileName.clear();
    files.Close();
  }
  r.fileName = keys.PromptedText("WHICH FILE TO LOAD (no extens.ion)==>");
  ReadRoster(ctx, true);
}

void ReloadRoster(Context& ctx) { ReadRoster(ctx, false); }

namespace {

void ReadRoster(Context& ctx, bool asLoaded) {
  console::Files& files = ctx.files;
  model::Roster& r = ctx.roster;
  bool opened = false;
  int complete = 0;  // records read whole
  int leftOut = 0;   // records past the roster's capacity
  try {
    {
      const RosterInProgress opening(ctx.state.openingRoster, ctx.sex);
      files.OpenForInput(r.fileName + std::string(ctx.profile.model.extension));
    }
    opened = true;
    // The students come in as the file has them: unmarked, under the file's name and date.
    std::optional<std::chrono::year_month_day> fileDay;
    if (const auto modified = files.InputModified()) fileDay = flow::LocalDate(*modified);
    if (asLoaded) {
      r.loaded.clear();
      r.loadedOn = fileDay;
    }
    ChannelItems items(files);
    model::StudentEntry beyond;
    int i = 0;
    while (!files.AtEnd()) {
      if (i == kRosterCapacity) {
        // Read only to be counted: nothing past the roster is stored.
        model::ReadRosterRecord(items, ctx.sex, beyond);
        ++leftOut;
        continue;
      }
      ++i;
      if (ctx.profile.countBeforeRecordRead) r.count = static_cast<int16_t>(i);
      model::StudentEntry& entry = r.entries.at(static_cast<size_t>(i));
      model::RecordMark& mark = r.marks.at(static_cast<size_t>(i));
      entry = model::StudentEntry{};
      mark = {};
      model::ReadRosterRecord(items, ctx.sex, entry);
      mark.recordedName = entry.name;
      if (fileDay) mark.recordedOn = *fileDay;
      model::StudentEntry asRead = entry;
      complete = i;
      if (!ctx.profile.countBeforeRecordRead) r.count = static_cast<int16_t>(i);
      ComputeComposition(ctx, i);
      if (asLoaded) {
        // A correction made at the out-of-range dialog is today's, not the file's.
        if (!mark.marked) asRead.composition = entry.composition;
        r.loaded.push_back(asRead);
      }
    }
    files.Close();
    r.count = static_cast<int16_t>(i);
  } catch (...) {
    // A load that did not reach the end keeps the records read whole, and no name: the file
    // must never be replaced by part of itself without a name being typed.
    if (opened) r.count = static_cast<int16_t>(complete);
    r.fileName.clear();
    throw;
  }
  if (leftOut > 0) {
    r.fileName.clear();
    LeftOutNotice(ctx.display, ctx.keys, leftOut);
  }
}

}  // namespace

}  // namespace roster

#include "roster/files.h"

#include <algorithm>
#include <optional>
#include <string>

#include "model/roster_file.h"
#include "roster/screening.h"
#include "roster/screens.h"
#include "ui/answers.h"
#include "ui/text.h"

namespace roster {

using model::kRosterCapacity;

namespace {

// Names the roster in a field of the state for as long as it lives, however the scope is left,
// so the error trap knows whose file failed.
class Marked {
 public:
  Marked(std::optional<model::Sex>& field, model::Sex sex) : field_(field) { field_ = sex; }
  ~Marked() { field_.reset(); }
  Marked(const Marked&) = delete;
  Marked& operator=(const Marked&) = delete;

 private:
  std::optional<model::Sex>& field_;
};

// The items of a record from the console's open file: each read is a device operation, so an
// error in it goes to the error trap.
class ChannelItems : public model::RecordItems {
 public:
  explicit ChannelItems(console::Console& con) : con_(con) {}
  std::string Text() override { return con_.ReadTextItem(); }
  float Number() override { return con_.ReadNumberItem(); }

 private:
  console::Console& con_;
};

// A file longer than a roster: the first 100 are in, the rest stay only in the file, whose name
// is forgotten so that no save can put the shortened roster in its place.
void LeftOutNotice(console::Console& con, int leftOut) {
  con.SetColor(7, 0);
  con.ClearScreen();
  con.Locate(10, 1);
  con.Print("          Only the first 100 students of this file were loaded.");
  con.LineEnd();
  const std::string n = std::to_string(leftOut);
  con.Print(leftOut == 1 ? "          1 more student in the file was left out."
                         : "          " + n + " more students in the file were left out.");
  con.LineEnd();
  con.Print("          The file keeps them all: the next save asks for a new file name.");
  AnyKeyPause(con);
}

}  // namespace

void AskToSave(Context& ctx) {
  console::Console& con = ctx.con;
  const Profile& p = ctx.profile;
  if (p.saveQuestionUnderBanner) {
    SexBanner(con, ctx.sex);
    con.Locate(22);
  }
  con.Print("SAVE THIS FILE Y/N?");
  if (p.saveQuestionUnderBanner) con.Locate(1);
  if (ui::PollYesNo(con)) {
    SaveRoster(ctx);
    return;
  }
  con.ClearScreen();
  if (p.declinedSaveUnsaves) ctx.roster.saved = false;
}

void SaveRoster(Context& ctx) {
  console::Console& con = ctx.con;
  model::Roster& r = ctx.roster;
  const Profile& p = ctx.profile;
  if (p.bannerOnSave) SexBanner(con, ctx.sex);
  if (r.count >= 0 && r.count <= 1 && model::IsBlankName(r.entries.at(static_cast<size_t>(r.count)).name)) {
    r.count = 0;
    return;
  }
  const Marked saving(ctx.state.savingRoster, ctx.sex);
  if (r.fileName.empty()) {
    if (p.clearBeforeNaming) con.ClearScreen();
    NamingScreen(ctx);
    r.fileName = con.PromptedText(p.fileNamePrompt);
  }
  // A new file gets its name in capitals, as the PC gave it; an existing one keeps its own
  // spelling, since the disk finds it whatever the case.
  con.OpenForOutput(ui::UpperCase(r.fileName) + std::string(p.model.extension));
  model::DropTrailingBlankEntry(r);
  const int count = std::clamp<int>(r.count, 0, kRosterCapacity);
  for (int k = 1; k <= count; ++k) model::WriteRosterRecord(con.file(), ctx.sex, r.entries.at(static_cast<size_t>(k)));
  con.Close();
  // Only a file written whole and in place makes the roster saved: a save left at the name
  // prompt or abandoned after a disk error leaves it unsaved.
  r.saved = true;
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
  ctx.con.ClearScreen();
  for (const char* line : kLines) ctx.con.Print(line);
}

void LoadRoster(Context& ctx) {
  console::Console& con = ctx.con;
  model::Roster& r = ctx.roster;
  const Profile& p = ctx.profile;
  con.ClearScreen();
  if (p.bannerOnLoad) SexBanner(con, ctx.sex);
  con.ListFiles(p.model.pattern);
  if (p.forgetFileBeforeLoadPrompt) {
    r.fileName.clear();
    con.Close();
  }
  r.fileName = con.PromptedText("WHICH FILE TO LOAD (no extens.ion)==>");
  ReloadRoster(ctx);
}

void ReloadRoster(Context& ctx) {
  console::Console& con = ctx.con;
  model::Roster& r = ctx.roster;
  bool opened = false;
  int complete = 0;  // records read whole
  int leftOut = 0;   // records past the roster's capacity
  try {
    {
      const Marked opening(ctx.state.openingRoster, ctx.sex);
      con.OpenForInput(r.fileName + std::string(ctx.profile.model.extension));
    }
    opened = true;
    ChannelItems items(con);
    model::StudentEntry beyond;
    int i = 0;
    while (!con.AtEnd()) {
      if (i == kRosterCapacity) {
        // Read only to be counted: nothing past the roster is stored.
        model::ReadRosterRecord(items, ctx.sex, beyond);
        ++leftOut;
        continue;
      }
      ++i;
      if (ctx.profile.countBeforeRecordRead) r.count = static_cast<int16_t>(i);
      model::ReadRosterRecord(items, ctx.sex, r.entries.at(static_cast<size_t>(i)));
      complete = i;
      if (!ctx.profile.countBeforeRecordRead) r.count = static_cast<int16_t>(i);
      ComputeComposition(ctx, i);
    }
    con.Close();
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
    LeftOutNotice(con, leftOut);
  }
}

}  // namespace roster

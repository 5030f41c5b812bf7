#include "diskutil/utility_menu.h"

#include <optional>
#include <string>
#include <string_view>

#include "diskutil/data_drive.h"
#include "flow/hotkeys.h"
#include "format/print.h"
#include "ui/menu.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace diskutil {

namespace {

using console::PromptForm;

// What a sex answer selects: the files listed, the extension added to typed names (in capitals,
// as a save writes it; the disk finds any spelling), and the question for a new name.
struct SexFiles {
  const char* pattern;
  const char* extension;
  const char* newNamePrompt;
};

constexpr SexFiles kMaleFiles{"*.mal", ".MAL", "Now type in the NEW name (no extension)               "};
constexpr SexFiles kFemaleFiles{"*.fml", ".FML", "Now type in the NEW name (no extionsion               "};

// The whole answer counts: "Male" is neither M nor m.
std::optional<SexFiles> FilesOf(const std::string& answer) {
  if (answer == "M" || answer == "m") return kMaleFiles;
  if (answer == "F" || answer == "f") return kFemaleFiles;
  return std::nullopt;
}

// Asks the sex on row 10; none when the answer names neither.
std::optional<SexFiles> AskSex(UtilityParts& u, const char* prompt) {
  u.display.Locate(10, 35);
  return FilesOf(u.keys.PromptedText(prompt, PromptForm::Question));
}

// False when the sex answer ends the utility menu.
bool EraseFiles(UtilityParts& u) {
  const auto sexFiles = AskSex(u, "(M)ale or (F)emale ");
  if (!sexFiles) return false;
  u.files.ListFiles(sexFiles->pattern);
  const std::string name = u.keys.PromptedText("Type in the file to erase without any extension ", PromptForm::Plain);
  format::PrintItems(u.display, {format::Item("Erase ", format::Sep::None),
                                  format::Item(std::string_view(name), format::Sep::None),
                                  format::Item(" is this correct Y/N? ", format::Sep::None)});
  const std::string answer = u.keys.PromptedText("", PromptForm::Plain);
  if (answer == "y" || answer == "Y") u.files.DeleteFiles(name + sexFiles->extension);
  u.display.ClearScreen();
  return true;
}

bool RenameFile(UtilityParts& u) {
  const auto sexFiles = AskSex(u, "(M)ale or (F)emale");
  if (!sexFiles) return false;
  u.files.ListFiles(sexFiles->pattern);
  const std::string from =
      u.keys.PromptedText("Which file to Rename? Type in the name (no extension) ", PromptForm::Plain);
  const std::string to = u.keys.PromptedText(sexFiles->newNamePrompt, PromptForm::Plain);
  // The renamed file is named as a save names a new one, so *.MAL and *.FML find it anywhere.
  u.files.RenameFile(from + sexFiles->extension, ui::UpperCase(to) + sexFiles->extension);
  u.display.ClearScreen();
  return true;
}

bool SetDefaultDrive(UtilityParts& u) {
  ChooseDataDrive(u.display, u.keys, u.files, u.sound, u.state);
  return true;
}

// The menu's lines; the first three are chosen by typing their number. An action returns false
// when its answer ends the utility menu.
using Item = ui::MenuRow<bool (*)(UtilityParts&)>;

constexpr Item kItems[] = {
    {"1.  Erase a File or Class", EraseFiles, "1"},
    {"2.  Rename a File or Class", RenameFile, "2"},
    {"3.  Set Default Drive", SetDefaultDrive, "3"},
    {"[F1]  Return to this menu from a Utility function"},
    {"[ESC]  Return to First Menu"},
};

}  // namespace

void UtilityMenu(UtilityParts u) {
  u.state.currentActivity = flow::Activity::kDirectionsOrUtilities;
  ui::WindowSpec window{.action = ui::WindowAction::kDrawOnly,
                        .edgeType = ui::EdgeType::kDouble,
                        .top = 7,
                        .left = 15,
                        .borderFg = 2,
                        .borderBg = 0,
                        .textFg = 0,
                        .textBg = 7,
                        .highlightFg = 0,
                        .highlightBg = 0,
                        .titleFg = 2,
                        .titleBg = 0,
                        .promptFg = 2,
                        .promptBg = 0};
  for (;;) {
    u.display.ClearScreen();
    flow::BindUtilityKeys(u.keys);
    ui::Windows(u.display, u.keys, window, ui::LinesOf(kItems), "Utility Menu", "Select a Number and press ENTER");
    u.display.Locate(15, 15);
    const std::string choice = u.keys.PromptedText("", PromptForm::Plain);
    ui::PopWindowPage(u.display);
    u.display.LineEnd();
    u.display.ClearScreen();
    const Item* item = ui::RowFor(kItems, choice);
    if (item == nullptr || item->action == nullptr || !item->action(u)) return;
  }
}

}  // namespace diskutil

#include "diskutil/data_drive.h"

#include <string>

#include "flow/hotkeys.h"

namespace diskutil {

namespace {
constexpr const char* kDriveQuestion = "Which Disk Drive will you be using for your DATA (A:, B: etc..)";
constexpr const char* kPathQuestion = "Set the path for the selected drive.";
}  // namespace

void ChooseDataDrive(console::Console& con, flow::State& state) {
  flow::EnableEscapeTraps(con);
  con.ClearScreen();
  // The old answer stands where the new one is typed, from column 66.
  con.Locate(10, 66);
  con.Print(state.dataDrive);
  const std::string remembered = state.dataDrive;
  con.Locate(10);
  state.dataDrive = con.PromptedText(kDriveQuestion, console::PromptForm::Question);
  if (state.dataDrive.empty()) {
    state.dataDrive = remembered;
    SetDataPath(con, state);
    return;
  }
  SelectDrive(con, state.dataDrive);
  // Whole texts in character-code order: "A:" and "B:" are below "C", "a:" is not.
  if (!(state.dataDrive < std::string("C"))) SetDataPath(con, state);
}

void SetDataPath(console::Console& con, flow::State& state) {
  con.LineEnd();
  con.Locate(12, 39);
  con.Print(state.dataPath);
  con.Locate(12);
  for (;;) {
    const std::string remembered = state.dataPath;
    state.dataPath = con.PromptedText(kPathQuestion, console::PromptForm::Question);
    if (state.dataPath.empty()) state.dataPath = remembered;
    int errorCode = 0;
    ChangeDirectory(con, state.dataPath, errorCode);
    if (errorCode == 0) return;
    con.Beep();
    con.Print("Not a Directory");
  }
}

void SelectDrive(console::Console& con, std::string_view drive) {
  int number = 0;
  if (!drive.empty()) {
    char c = drive[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    number = static_cast<unsigned char>(c) - 'A';
  }
  if (number <= 0) number = 0;
  con.SelectDrive(number);
}

void ChangeDirectory(console::Console& con, std::string_view path, int& errorCode) {
  errorCode = con.ChangeDirectory(path);
}

}  // namespace diskutil

/*
 * Asks for the data drive and then, where needed, its directory, storing the answers in the shared
 * state and applying them through Files. An empty answer keeps the earlier value. The drive is
 * selected before the path is asked, because the path is meant for that drive.
 */
#include "diskutil/data_drive.h"

#include <string>

#include "flow/hotkeys.h"

namespace diskutil {

namespace {
// The wording fixes the screen columns: 63 characters plus "? " put the answer at column 66, and
// the 36 of the path question put it at 39. A changed text needs its Locate changed too.
constexpr const char* kDriveQuestion = "Which Disk Drive will you be using for your DATA (A:, B: etc..)";
constexpr const char* kPathQuestion = "Set the path for the selected drive.";
}  // namespace

void ChooseDataDrive(console::Display& display, console::KeyInput& keys, console::Files& files,
                     console::SoundOut& sound, flow::State& state) {
  flow::EnableEscapeTraps(keys);
  display.ClearScreen();
  // The old answer stands where the new one is typed, from column 66.
  display.Locate(10, 66);
  display.Print(state.dataDrive);
  const std::string remembered = state.dataDrive;
  display.Locate(10);
  state.dataDrive = keys.PromptedText(kDriveQuestion, console::PromptForm::Question);
  // An empty answer goes straight to the path question, whatever the drive, without selecting the
  // drive again.
  if (state.dataDrive.empty()) {
    state.dataDrive = remembered;
    SetDataPath(display, keys, files, sound, state);
    return;
  }
  SelectDrive(files, state.dataDrive);
  // Whole texts in character-code order: "A:" and "B:" are below "C", "a:" is not.
  if (!(state.dataDrive < std::string("C"))) SetDataPath(display, keys, files, sound, state);
}

void SetDataPath(console::Display& display, console::KeyInput& keys, console::Files& files, console::SoundOut& sound,
                 flow::State& state) {
  display.LineEnd();
  display.Locate(12, 39);
  display.Print(state.dataPath);
  display.Locate(12);
  for (;;) {
    // Taken anew on each pass: after a refused path, an empty answer tries that same path again.
    const std::string remembered = state.dataPath;
    state.dataPath = keys.PromptedText(kPathQuestion, console::PromptForm::Question);
    if (state.dataPath.empty()) state.dataPath = remembered;
    int errorCode = 0;
    ChangeDirectory(files, state.dataPath, errorCode);
    if (errorCode == 0) return;
    sound.Beep();
    display.Print("Not a Directory");
  }
}

void SelectDrive(console::Files& files, std::string_view drive) {
  int number = 0;
  if (!drive.empty()) {
    char c = drive[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // "c:" gives 2 and "1" gives -16, which becomes 0. The unsigned cast keeps characters from
    // 0x80 up positive, so they do not turn into drive A.
    number = static_cast<unsigned char>(c) - 'A';
  }
  if (number <= 0) number = 0;
  files.SelectDrive(number);
}

void ChangeDirectory(console::Files& files, std::string_view path, int& errorCode) {
  errorCode = files.ChangeDirectory(path);
}

}  // namespace diskutil

#pragma once
// Choosing the default data drive and its current directory, where roster files are read and
// written. Reached from the main menu, from each roster menu (its item 7) and from the utility menu.
#include <string_view>

#include "console/display.h"
#include "console/files.h"
#include "console/key_input.h"
#include "console/sound_out.h"
#include "flow/state.h"

namespace diskutil {

// The dialog: the drive question, then for a drive from C on (or an empty answer) the path
// question. Traps Esc on entry. state.dataDrive and state.dataPath keep the answers.
void ChooseDataDrive(console::Display& display, console::KeyInput& keys, console::Files& files,
                     console::SoundOut& sound, flow::State& state);
// The path question, asked again after "Not a Directory" until a change of directory succeeds.
void SetDataPath(console::Display& display, console::KeyInput& keys, console::Files& files, console::SoundOut& sound,
                 flow::State& state);
// Makes the drive the first character names (after upper-casing) the default; an empty text,
// or a character below A, names A. A letter that names no drive leaves the default as it was.
void SelectDrive(console::Files& files, std::string_view drive);
// Changes the current directory: errorCode 0 when it did, else the system's number (3 path not
// found). A mapped drive whose directory has gone raises 71 through the error trap.
void ChangeDirectory(console::Files& files, std::string_view path, int& errorCode);

}  // namespace diskutil

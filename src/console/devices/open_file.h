#pragma once
// The files a drive hands out: a whole ordinary file read into memory, and a file being
// written that takes the place of the old one only when it is closed whole.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

#include "console/devices/open_inside.h"
#include "console/devices/regular_file.h"

namespace console {
class InputFile;
class OutputFile;
}  // namespace console

namespace console::drive_fs {

// What a bounded read of an ordinary file gives the program, or the error it raises.
std::unique_ptr<InputFile> InputFrom(RegularFileRead read);

// A file to be written under `name` in `directory` (held open as dir) of the drive at root.
// replace false: it may only come under a free name (58 when it is taken by the Close).
std::unique_ptr<OutputFile> NewOutputFile(std::filesystem::path root, std::filesystem::path directory,
                                          std::string name, Fd dir, mode_t mode, bool replace);

}  // namespace console::drive_fs

#include "shell/recovery.h"

#include <ctime>
#include <exception>
#include <optional>

#include "console/devices/device_error.h"
#include "console/devices/state_dir.h"
#include "format/counted.h"
#include "model/roster_file.h"

namespace shell {

using model::Sex;
namespace fs = std::filesystem;

namespace {

constexpr int kLastNumber = 999;

// RECOVER1 to RECOVER9, then RECOV010 and on: always a valid 8-character name, upper case as
// every roster file the program names.
std::string RecoveryName(int n, Sex sex) {
  std::string stem = n < 10 ? "RECOVER" + std::to_string(n) : "RECOV" + std::string(n < 100 ? "0" : "") + std::to_string(n);
  return stem + std::string(model::ConstantsFor(sex).extension);
}

// Where one attempt ended: the name written, or the error (with the name it was tried under).
struct Attempt {
  std::optional<std::string> written;
  std::string tried;
  int error = 0;  // 0 with nothing written: every name was taken
};

// The roster under the first free recovery name of the disk's current directory.
Attempt WriteUnderFreeName(console::Disk& disk, Sex sex, const model::Roster& roster, unsigned permissions) {
  Attempt a;
  for (int n = 1; n <= kLastNumber; ++n) {
    a.tried = RecoveryName(n, sex);
    try {
      auto out = disk.OpenForNewOutput(a.tried, permissions);
      for (int k = 1; k <= roster.count; ++k)
        model::WriteRosterRecord(*out, sex, roster.entries[static_cast<size_t>(k)]);
      out->Close();
      a.written = a.tried;
      return a;
    } catch (const console::DeviceError& e) {
      if (e.number() == console::err::kFileAlreadyExists) continue;
      a.error = e.number();
      return a;
    }
  }
  return a;
}

// What the user is told of a place that could not take the file.
std::string Failure(const std::string& where, const Attempt& a) {
  if (a.error == 0) return where + " (no free recovery file name)";
  return where + " (error " + std::to_string(a.error) + ")";
}

// One fallback directory, made if missing; `where` is set to the full path the user is told of.
Attempt WriteInFallback(const fs::path& dir, Sex sex, const model::Roster& roster, std::string& where) {
  where = dir.string();
  if (const int e = console::MakePrivateDirectories(dir)) {
    Attempt a;
    a.error = console::DiskErrorNumber(e, console::DiskOp::Write);
    return a;
  }
  console::Disk place({{'C', dir}});
  Attempt a = WriteUnderFreeName(place, sex, roster, 0600);
  if (a.written || a.error != 0) where = (dir / (a.written ? *a.written : a.tried)).string();
  return a;
}

std::string Kept(console::Disk& disk, Sex sex, const model::Roster& roster, const std::vector<fs::path>& fallbacks,
                 bool& written) {
  written = true;
  const Attempt a = WriteUnderFreeName(disk, sex, roster, 0666);
  std::string drive = disk.CurrentDirectoryText(disk.defaultDrive());
  if (!drive.ends_with('\\')) drive += '\\';
  if (a.written) return "was written to " + drive + *a.written;
  std::string said = "could not be written to " + Failure(a.error == 0 ? drive : a.tried, a);
  for (const fs::path& dir : fallbacks) {
    std::string there;
    const Attempt f = WriteInFallback(dir, sex, roster, there);
    if (f.written) return said + ", so it was written to " + there;
    said += ", nor to " + Failure(there, f);
  }
  written = false;
  return said;
}

}  // namespace

std::vector<fs::path> RecoveryFallbacks(const std::function<const char*(const char*)>& env) {
  std::vector<fs::path> dirs = console::StateDirectories(env);
  const fs::path temp = console::AbsolutePathFrom(env("TMPDIR")).value_or(fs::path("/tmp"));
  for (const fs::path& d : dirs)
    if (d == temp) return dirs;
  dirs.push_back(temp);
  return dirs;
}

std::vector<std::string> WriteRecoveryFiles(console::Disk& disk, const flow::State& state,
                                            const std::vector<fs::path>& fallbacks) {
  std::vector<std::string> said;
  for (const Sex sex : model::kSexes) {
    model::Roster roster = state.rosterOf(sex);
    model::DropTrailingBlankEntry(roster);
    if (roster.saved || roster.count <= 0) continue;
    const std::string which = std::string(model::ConstantsFor(sex).word) + " roster (" +
                              format::Counted(static_cast<size_t>(roster.count), "student") + ", not saved)";
    bool written = false;
    said.push_back("the " + which + " " + Kept(disk, sex, roster, fallbacks, written));
    // Its marked students are for the history, which records them at its next chance. A roster
    // never given a file name has no class to record them under: they stay in the recovery file.
    if (written && state.recorder != nullptr) {
      try {
        flow::Recording recording = flow::RecordingOf(roster, sex, flow::LocalDate(std::time(nullptr)));
        if (recording.className.find_first_not_of(' ') == std::string::npos) continue;
        state.recorder->Pending(recording);
      } catch (const std::exception&) {
        // The roster is in its recovery file whatever the history does.
      }
    }
  }
  return said;
}

}  // namespace shell

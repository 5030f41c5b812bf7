#include "shell/recovery.h"

#include <optional>

#include "console/format/error.h"
#include "model/roster_file.h"

namespace shell {

using model::Sex;

namespace {

// RECOVER1 to RECOVER9, then RECOV010 and on: always a valid 8-character name.
std::string RecoveryName(int n, Sex sex) {
  std::string stem = n < 10 ? "RECOVER" + std::to_string(n) : "RECOV" + std::string(n < 100 ? "0" : "") + std::to_string(n);
  return stem + std::string(model::ConstantsFor(sex).extension);
}

// The first recovery name no file of the drive's current directory has.
std::optional<std::string> FreeName(console::Disk& disk, Sex sex) {
  for (int n = 1; n <= 999; ++n) {
    const std::string name = RecoveryName(n, sex);
    try {
      disk.OpenForInput(name);
    } catch (const console::DeviceError& e) {
      if (e.number() == console::err::kFileNotFound) return name;
      return std::nullopt;  // the drive itself is in trouble
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> WriteRecoveryFiles(console::Disk& disk, const flow::State& state) {
  std::vector<std::string> said;
  for (Sex sex : {Sex::male, Sex::female}) {
    model::Roster roster = state.rosterOf(sex);
    model::DropTrailingBlankEntry(roster);
    if (roster.saved || roster.count <= 0) continue;
    const std::string which = std::string(sex == Sex::male ? "male" : "female") + " roster (" +
                              std::to_string(roster.count) + (roster.count == 1 ? " student" : " students") +
                              ", not saved)";
    const std::optional<std::string> name = FreeName(disk, sex);
    if (!name) {
      said.push_back("the " + which + " could not be kept: no free recovery file name");
      continue;
    }
    try {
      auto out = disk.OpenForOutput(*name);
      for (int k = 1; k <= roster.count; ++k)
        model::WriteRosterRecord(*out, sex, roster.entries[static_cast<size_t>(k)]);
      out->Close();
      std::string where = disk.CurrentDirectoryText(disk.defaultDrive());
      if (!where.ends_with('\\')) where += '\\';
      said.push_back("the " + which + " was written to " + where + *name);
    } catch (const console::DeviceError& e) {
      said.push_back("the " + which + " could not be written to " + *name + " (error " +
                     std::to_string(e.number()) + ")");
    }
  }
  return said;
}

}  // namespace shell

#include "model/roster.h"

#include <cctype>

namespace model {

namespace {

constexpr std::array<Field, 3> kMaleFields{{
    {"abdomen", &StudentEntry::abdomen},
    {"neck", &StudentEntry::neck},
    {"height", &StudentEntry::height},
}};

constexpr std::array<Field, 6> kFemaleFields{{
    {"weight", &StudentEntry::weight},
    {"hips", &StudentEntry::hips},
    {"height", &StudentEntry::height},
    {"forearm", &StudentEntry::forearm},
    {"neck", &StudentEntry::neck},
    {"wrist", &StudentEntry::wrist},
}};

const SexConstants kMale{
    ".MAL", "*.MAL", "MALE",
    "  Name-[MALE]-------Abdo---Neck--Height--Composition--------------------", kMaleFields};

const SexConstants kFemale{
    ".FML", "*.FML", "FEMALE",
    " Name-[FEMALE]----Weight---Hips---Height-Forearm-Neck--Wrist-Composition-", kFemaleFields};

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  text.remove_prefix(text.size() - tail.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        std::toupper(static_cast<unsigned char>(tail[i])))
      return false;
  }
  return true;
}

}  // namespace

const SexConstants& ConstantsFor(Sex sex) { return sex == Sex::male ? kMale : kFemale; }

std::optional<Sex> SexOfFileName(std::string_view fileName) {
  if (EndsWithNoCase(fileName, kMale.extension)) return Sex::male;
  if (EndsWithNoCase(fileName, kFemale.extension)) return Sex::female;
  return std::nullopt;
}

bool IsBlankName(std::string_view name) { return name == kBlankName; }

bool DropTrailingBlankEntry(Roster& roster) {
  // Slot 0 never holds a student, so an empty roster has nothing to drop.
  if (roster.count < 1 || roster.count >= kRosterSlots) return false;
  if (!IsBlankName(roster.entries[static_cast<size_t>(roster.count)].name)) return false;
  --roster.count;
  return true;
}

}  // namespace model

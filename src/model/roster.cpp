/*
 * Holds what sets the male and female rosters apart as constant tables, and judges file names and
 * leftover blank entries. Other code walks the field list from ConstantsFor and reaches each
 * measurement through its member pointer, so one loop serves both sexes. The order of the rows is
 * also the order of values in a roster file: moving one changes how existing files are read.
 */
#include "model/roster.h"

#include <cctype>

namespace model {

namespace {

constexpr Rounding kQuarter = Rounding::quarterInch;

// The male printout puts each measurement under its heading by tab stops; the female one prints
// them side by side.
constexpr std::array<Field, 3> kMaleFields{{
    {"abdomen", "Abdomen", &StudentEntry::abdomen, kQuarter, "###.## ", "###.##", 20},
    {"neck", "Neck", &StudentEntry::neck, kQuarter, "###.## ", "###.##", 37},
    {"height", "Height", &StudentEntry::height, kQuarter, "###.## ", "###.##", 50},
}};

// Only the weight has a tab stop. The print pictures are seven characters wide, so with weight at
// column 22, hips start at 29 and height at 36; a picture of another width would shift all that
// follows.
constexpr std::array<Field, 6> kFemaleFields{{
    {"weight", "Weight", &StudentEntry::weight, Rounding::wholePound, "###    ", "###.## ", 22},
    {"hips", "Hips", &StudentEntry::hips, kQuarter, "###.## ", "###.## ", 0},
    {"height", "Height", &StudentEntry::height, kQuarter, "###.## ", "###.## ", 0},
    {"forearm", "Forearm", &StudentEntry::forearm, kQuarter, "###.## ", "###.## ", 0},
    {"neck", "Neck", &StudentEntry::neck, kQuarter, "###.## ", "###.## ", 0},
    {"wrist", "Wrist", &StudentEntry::wrist, kQuarter, "###.## ", "###.## ", 0},
}};

const SexConstants kMale{
    ".MAL", "*.MAL", "MALE",
    "  Name-[MALE]-------Abdo---Neck--Height--Composition--------------------", kMaleFields,
    {kMalePrintHeader, true, "##", 0, "###.##", 59}};

const SexConstants kFemale{
    ".FML", "*.FML", "FEMALE",
    " Name-[FEMALE]----Weight---Hips---Height-Forearm-Neck--Wrist-Composition-", kFemaleFields,
    {kFemalePrintHeader, false, "###", 15, "###.## ", 0}};

// The length check comes first because the prefix to remove would otherwise wrap below zero. The
// casts keep bytes above 127 from reaching toupper as negative values.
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
  // The count itself is the slot of the last entry: with count 5 and a blank entry 5, count
  // becomes 4. One call drops at most one entry.
  if (!IsBlankName(roster.entries[static_cast<size_t>(roster.count)].name)) return false;
  --roster.count;
  return true;
}

}  // namespace model

#include "model/roster.h"

#include <cctype>

namespace model {

namespace {

constexpr Rounding kQuarter = Rounding::quarterInch;
constexpr Unit kIn = Unit::inch;

constexpr std::string_view kAbdomenAliases[] = {"abdo"};
constexpr std::string_view kHipsAliases[] = {"hip"};
constexpr std::span<const std::string_view> kNoAliases;

// Both sexes get the same bounds where they share a measurement: a tall girl and a short boy
// overlap. A first-grader stands about 45 in with a neck of 9.5, a waist of 20, hips of 22, a
// forearm of 6.5 and a wrist of 4.5 in, and weighs 40 lb; 8 ft, a neck of 30 in or 500 lb are
// beyond the tallest and heaviest. The upper ends also tell a sheet in centimetres whose columns
// give no unit.
//
// The male printout puts each measurement under its heading by tab stops; the female one prints
// them side by side.
constexpr std::array<Field, 3> kMaleFields{{
    {"abdomen", "Abdomen", &StudentEntry::abdomen, kIn, kQuarter, "###.## ", "###.##", 20, kAbdomenAliases, 18, 70,
     "   Abdomen in inches    (within 1/4 inch).... ", {"   Abdomen in inches......................... ", true},
     {"   Abdomen in inches ...................... ", true}},
    {"neck", "Neck", &StudentEntry::neck, kIn, kQuarter, "###.## ", "###.##", 37, kNoAliases, 8, 30,
     "   Neck in inches       (within 1/4 inch).... ", {"   Neck in inches............................ ", true},
     {"   Neck in inches  ........................ ", true}},
    {"height", "Height", &StudentEntry::height, kIn, kQuarter, "###.## ", "###.##", 50, kNoAliases, 36, 96,
     "   Height in inches (within 1/4 inch)........ ", {"   Height in inches.......................... ", true},
     {"  Height in inches ........................ ", true}},
}};

// Keys typed ahead are thrown away at a record's correction only before the name and the weight.
constexpr std::array<Field, 6> kFemaleFields{{
    {"weight", "Weight", &StudentEntry::weight, Unit::pound, Rounding::wholePound, "###    ", "###.## ", 22, kNoAliases,
     30, 500, "   Weight ................................. ", {"   Weight ................................ ", false},
     {"   Weight ................................ ", true}},
    {"hips", "Hips", &StudentEntry::hips, kIn, kQuarter, "###.## ", "###.## ", 0, kHipsAliases, 18, 80,
     "   Hips ................................... ", {"   Hips .................................. ", false},
     {"   Hips .................................. ", false}},
    {"height", "Height", &StudentEntry::height, kIn, kQuarter, "###.## ", "###.## ", 0, kNoAliases, 36, 96,
     "   Height in inches ....................... ", {"   Height in inches ...................... ", false},
     {"   Height in inches ...................... ", false}},
    {"forearm", "Forearm", &StudentEntry::forearm, kIn, kQuarter, "###.## ", "###.## ", 0, kNoAliases, 5, 20,
     "   Forearm ................................ ", {"   Forearm ............................... ", false},
     {"   Forearm ............................... ", false}},
    {"neck", "Neck", &StudentEntry::neck, kIn, kQuarter, "###.## ", "###.## ", 0, kNoAliases, 8, 30,
     "   Neck ................................... ", {"   Neck .................................. ", false},
     {"   Neck .................................. ", false}},
    {"wrist", "Wrist", &StudentEntry::wrist, kIn, kQuarter, "###.## ", "###.## ", 0, kNoAliases, 3.5f, 12,
     "   Wrist .................................. ", {"   Wrist ................................. ", false},
     {"   Wrist ................................. ", false}},
}};

const SexConstants kMale{
    Sex::male, "male", "Male", ".MAL", "*.MAL", "MALE",
    "  Name-[MALE]-------Abdo---Neck--Height--Composition--------------------", kMaleFields,
    {kMalePrintHeader, true, "##", 0, "###.##", 59},
    "the circumferences and height measured with a tape"};

const SexConstants kFemale{
    Sex::female, "female", "Female", ".FML", "*.FML", "FEMALE",
    " Name-[FEMALE]----Weight---Hips---Height-Forearm-Neck--Wrist-Composition-", kFemaleFields,
    {kFemalePrintHeader, false, "###", 15, "###.## ", 0},
    "the circumferences, height and weight measured with a tape and scales"};

template <size_t M>
constexpr bool MaleHas(const std::array<Field, M>& male, const Field& field) {
  for (const Field& m : male)
    if (m.member == field.member) return true;
  return false;
}

template <size_t M, size_t F>
constexpr size_t DistinctMeasurements(const std::array<Field, M>& male, const std::array<Field, F>& female) {
  size_t count = M;
  for (const Field& f : female)
    if (!MaleHas(male, f)) ++count;
  return count;
}

// A measurement added to a table and not counted (or the other way round) is a compile error:
// the history would otherwise keep too few values or a value of nothing.
static_assert(DistinctMeasurements(kMaleFields, kFemaleFields) == kMeasurementCount);

template <size_t M, size_t F>
constexpr std::array<Field, kMeasurementCount> AllOf(const std::array<Field, M>& male,
                                                     const std::array<Field, F>& female) {
  std::array<Field, kMeasurementCount> all{};
  size_t n = 0;
  for (const Field& m : male) all[n++] = m;
  for (const Field& f : female)
    if (!MaleHas(male, f)) all[n++] = f;
  return all;
}

constexpr std::array<Field, kMeasurementCount> kAllFields = AllOf(kMaleFields, kFemaleFields);

// The same name is the same member: the history and the import find a measurement by its name.
template <size_t M, size_t F>
constexpr bool NamesAgree(const std::array<Field, M>& male, const std::array<Field, F>& female) {
  for (const Field& m : male)
    for (const Field& f : female)
      if ((m.name == f.name) != (m.member == f.member)) return false;
  return true;
}
static_assert(NamesAgree(kMaleFields, kFemaleFields));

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

std::optional<Sex> SexOfWord(std::string_view word) {
  for (const Sex sex : kSexes)
    if (ConstantsFor(sex).word == word) return sex;
  return std::nullopt;
}

std::span<const Field> AllFields() { return kAllFields; }

std::string_view UnitSymbol(Unit unit) { return unit == Unit::pound ? "lb" : "in"; }

std::optional<Sex> SexOfFileName(std::string_view fileName) {
  for (const Sex sex : kSexes)
    if (EndsWithNoCase(fileName, ConstantsFor(sex).extension)) return sex;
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

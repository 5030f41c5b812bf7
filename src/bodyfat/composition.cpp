#include "bodyfat/composition.h"

#include <cmath>
#include <stdexcept>

#include "bodyfat/female.h"
#include "bodyfat/male.h"
#include "bodyfat/rounding.h"
#include "bodyfat/tables.h"

namespace bodyfat {

namespace {

using model::StudentEntry;

// How one sex's composition is computed: the one place a sex's method is named.
struct Method {
  model::Sex sex;
  // May first bring a measurement to the form the tables take (the weight to whole pounds).
  float (*percent)(StudentEntry& entry);
  // Why the measurements fall where the method's tables give no factor, or null.
  const char* (*tableGap)(const StudentEntry& entry);
};

float MalePercent(StudentEntry& e) { return MaleBodyFatPercent(e.abdomen, e.neck, e.height); }

float FemalePercent(StudentEntry& e) {
  FemaleWeightStep(e.weight);
  return FemaleBodyFatPercent(e.weight, e.hips, e.height, e.forearm, e.neck, e.wrist);
}

// The male height factor comes from a quarter-inch table: between its keys it is 0. Beyond
// the table its extension lines give a factor for any height.
const char* MaleHeightGap(const StudentEntry& entry) {
  const float height = entry.height;
  const bool inTable = height >= MaleHeightTable.front().key && height <= MaleHeightTable.back().key;
  if (inTable && height * 4.0f != std::trunc(height * 4.0f))
    return "the height is between two quarter inches of the height table (48 to 84.75)";
  return nullptr;
}

const char* NoGap(const StudentEntry&) { return nullptr; }

constexpr Method kMethods[] = {
    {model::Sex::male, MalePercent, MaleHeightGap},
    {model::Sex::female, FemalePercent, NoGap},
};

const Method& MethodOf(model::Sex sex) {
  for (const Method& method : kMethods)
    if (method.sex == sex) return method;
  throw std::logic_error("no composition method for a sex");
}

}  // namespace

float ComputeStoredComposition(model::Sex sex, model::StudentEntry& entry) {
  const float percent = MethodOf(sex).percent(entry);
  // Stored unrounded first, so an overflow in the rounding leaves the raw percentage behind.
  entry.composition = percent;
  entry.composition = RoundToHundredths(percent);
  return entry.composition;
}

bool CompositionInRange(float composition) { return composition > 0.0f && composition < 100.0f; }

const char* OutOfRangeReason(model::Sex sex, const model::StudentEntry& entry) {
  // An empty or mistyped field is stored as 0 and still gives a believable percentage.
  for (const model::Field& field : model::ConstantsFor(sex).fields)
    if (!(entry.*field.member > 0.0f)) return "a measurement is 0 or less (an empty or mistyped field)";
  if (const char* gap = MethodOf(sex).tableGap(entry)) return gap;
  if (!CompositionInRange(entry.composition)) return "the composition is not strictly between 0 and 100";
  return nullptr;
}

bool EntryInRange(model::Sex sex, const model::StudentEntry& entry) { return OutOfRangeReason(sex, entry) == nullptr; }

}  // namespace bodyfat

#include "bodyfat/composition.h"

#include <cmath>

#include "bodyfat/female.h"
#include "bodyfat/male.h"
#include "bodyfat/rounding.h"
#include "bodyfat/tables.h"

namespace bodyfat {

float ComputeStoredComposition(model::Sex sex, model::StudentEntry& entry) {
  float percent = 0;
  if (sex == model::Sex::male) {
    percent = MaleBodyFatPercent(entry.abdomen, entry.neck, entry.height);
  } else {
    FemaleWeightStep(entry.weight);
    percent = FemaleBodyFatPercent(entry.weight, entry.hips, entry.height, entry.forearm,
                                   entry.neck, entry.wrist);
  }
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
  // The male height factor comes from a quarter-inch table: between its keys it is 0. Beyond
  // the table its extension lines give a factor for any height.
  if (sex == model::Sex::male) {
    const float height = entry.height;
    const bool inTable = height >= MaleHeightTable.front().key && height <= MaleHeightTable.back().key;
    if (inTable && height * 4.0f != std::trunc(height * 4.0f))
      return "the height is between two quarter inches of the height table (48 to 84.75)";
  }
  if (!CompositionInRange(entry.composition)) return "the composition is not strictly between 0 and 100";
  return nullptr;
}

bool EntryInRange(model::Sex sex, const model::StudentEntry& entry) { return OutOfRangeReason(sex, entry) == nullptr; }

}  // namespace bodyfat

#include "bodyfat/composition.h"

#include "bodyfat/female.h"
#include "bodyfat/male.h"
#include "bodyfat/rounding.h"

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

}  // namespace bodyfat

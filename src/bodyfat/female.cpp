#include "bodyfat/female.h"

#include "bodyfat/lookup.h"
#include "bodyfat/rounding.h"
#include "bodyfat/tables.h"
#include "format/number_text.h"

namespace bodyfat {

namespace {

// The hips, height and wrist coefficients were double-precision constants, the forearm and
// neck ones single; each term is brought to single once formed.
constexpr double kHipsDivisor = 2.27450341;
constexpr double kHeightMultiplier = 1.308571429;
constexpr float kForearmMultiplier = 3.996666f;
constexpr float kNeckMultiplier = 1.354f;
constexpr double kWristDivisor = 1.965923984;

float WeightFactor(float w) {
  if (w < 60.0f) return static_cast<float>(118.0 - (60.0 - w) * 0.5);
  // A weight of 60 to 300 that equals no table key ends up with factor 0.
  if (const TableRow* row = FindExactKey(FemaleWeightTable, 1.0, w)) return row->factor;
  // For example, 310 gives 10 * 0.11 + 188.24 = 189.34.
  if (w > 300.0f) return static_cast<float>((w - 300.0) * 0.11f + 188.24f);
  return 0.0f;
}

}  // namespace

void FemaleWeightStep(float& weight) { weight = static_cast<float>(format::ToInteger16(weight)); }

float FemaleBodyFatPercent(float weight, float hips, float height, float forearm, float neck,
                           float wrist) {
  const float W = WeightFactor(weight);
  const float A = static_cast<float>(hips / kHipsDivisor);
  const float B = static_cast<float>(height * kHeightMultiplier);
  const float F = static_cast<float>(static_cast<double>(forearm) * kForearmMultiplier);
  const float N = static_cast<float>(static_cast<double>(neck) * kNeckMultiplier);
  const float R = static_cast<float>(wrist / kWristDivisor);
  const float s1 = W + A;
  // Widening B makes the whole sum run in double and round to single once; single-precision steps
  // could change the last digits.
  const float s2 = static_cast<float>(static_cast<double>(B) + F + N + R);
  return s1 - s2;
}

}  // namespace bodyfat

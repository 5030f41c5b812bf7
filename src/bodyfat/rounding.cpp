#include "bodyfat/rounding.h"

#include <cmath>

#include "format/number_text.h"

namespace bodyfat {

void RoundToQuarterInch(float& value) {
  // All single precision: a typed 64.12 lies just above 64 + 0.12f and goes up, 10.12 does not.
  const float whole = std::trunc(value);
  const float frac = value - whole;
  float rounded = whole;
  if (frac > 0.87f) {
    rounded = whole + 1.0f;
  } else if (frac > 0.62f) {
    rounded = whole + 0.75f;
  } else if (frac > 0.37f) {
    rounded = whole + 0.5f;
  } else if (frac > 0.12f) {
    rounded = whole + 0.25f;
  }
  value = rounded;
}

float RoundToHundredths(float x) {
  const float hundredfold = x * 100.0f;
  return static_cast<float>(format::ToInteger16(hundredfold)) / 100.0f;
}

}  // namespace bodyfat

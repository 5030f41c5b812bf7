#include "bodyfat/rounding.h"

#include <cmath>

#include "console/format/error.h"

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

int RoundToInteger16(double value) {
  if (std::isnan(value)) console::Raise(console::err::kOverflow);
  // Halves to even without leaning on the floating-point environment's rounding mode.
  double nearest = std::floor(value);
  const double diff = value - nearest;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(nearest, 2.0) != 0.0)) nearest += 1.0;
  if (nearest < -32768.0 || nearest > 32767.0) console::Raise(console::err::kOverflow);
  return static_cast<int>(nearest);
}

float RoundToHundredths(float x) {
  const float hundredfold = x * 100.0f;
  return static_cast<float>(RoundToInteger16(hundredfold)) / 100.0f;
}

}  // namespace bodyfat

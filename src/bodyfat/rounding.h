#pragma once
// Bringing measurements onto the quarter-inch grid and percentages to hundredths.

namespace bodyfat {

// Onto the quarter inch the lookup tables are keyed on. Bounds lie just below the odd eighths,
// so an exact eighth goes up; a negative value is only truncated.
void RoundToQuarterInch(float& value);

// x to hundredths through a 16-bit hundredfold value; raises error 6 when that overflows.
float RoundToHundredths(float x);

}  // namespace bodyfat

#pragma once
// A male student's body fat: a circumference factor for abdomen minus neck less a height factor.

namespace bodyfat {

// The percentage, not yet brought to hundredths. A value between two table keys gets the
// factor 0 (only a value read from a file can be off the quarter-inch grid).
float MaleBodyFatPercent(float abdomen, float neck, float height);

}  // namespace bodyfat

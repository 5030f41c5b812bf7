#pragma once
// A female student's body fat: a weight factor from the table and five fixed coefficients.

namespace bodyfat {

// The stored weight becomes whole pounds, halves to the even pound; raises error 6 when the
// whole pounds do not fit a 16-bit integer.
void FemaleWeightStep(float& weight);

// The percentage, not yet brought to hundredths; the weight already whole. A fractional weight
// inside the table's range matches no row and gets the factor 0.
float FemaleBodyFatPercent(float weight, float hips, float height, float forearm, float neck,
                           float wrist);

}  // namespace bodyfat

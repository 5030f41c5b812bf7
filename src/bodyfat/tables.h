#pragma once
// The lookup tables of the two calculations, keyed every quarter inch (male) or pound (female).
#include <array>

namespace bodyfat {

struct TableRow {
  float key;
  float factor;
};

// Abdomen minus neck, 5.00 to 40.75 inches.
extern const std::array<TableRow, 144> MaleCircumferenceTable;
// Height, 48.00 to 84.75 inches.
extern const std::array<TableRow, 148> MaleHeightTable;
// Weight, 60 to 300 pounds.
extern const std::array<TableRow, 241> FemaleWeightTable;

}  // namespace bodyfat

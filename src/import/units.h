#pragma once
// Units of a spreadsheet's measurement columns: a unit in brackets after the column's name,
// "Abdomen (cm)", "Height [in]", or else what the sheet as a whole is said to hold.
#include <optional>
#include <string>
#include <string_view>

#include "model/roster.h"

namespace import {

// What columns without a unit hold: inches and pounds, or centimetres and kilograms.
enum class UnmarkedUnits { inches, metric };

// "in" or "cm" as --units takes them.
std::optional<UnmarkedUnits> UnmarkedUnitsNamed(std::string_view text);

// The column's name and the text in its first brackets (round or square), without blanks.
struct HeaderText {
  std::string name;
  std::optional<std::string> unit;  // empty when the column has no brackets
};
HeaderText SplitHeader(std::string_view cell);

// How a column's values become the roster's inches or pounds.
struct ColumnUnit {
  double multiply = 1;
  double divide = 1;
  bool marked = false;          // named in the header rather than taken from --units
  std::string_view symbol = "in";  // in, cm, mm, m, lb or kg, whatever word the header used
};

// The unit of a symbol (in, cm, mm, m, lb or kg) as a header would mark it.
ColumnUnit UnitOfSymbol(std::string_view symbol);

// The unit of a length column (isWeight false) or of the weight column, or a problem naming the
// column by `what`.
std::optional<ColumnUnit> ResolveUnit(const std::optional<std::string>& unit, bool isWeight,
                                      UnmarkedUnits unmarked, std::string_view what,
                                      std::string& problem);

// A value as the roster stores it before the rules of typed entry.
float InRosterUnits(float value, const ColumnUnit& unit);

// The values a student's measurement can have as the roster stores it: inches on the quarter
// inch, the weight in whole pounds; both ends included.
struct Plausible {
  float least = 0;
  float most = 0;
  bool Holds(float stored) const { return stored >= least && stored <= most; }
};
Plausible PlausibleRange(model::Sex sex, std::string_view field);

}  // namespace import

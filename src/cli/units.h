#pragma once
// Units of a spreadsheet's measurement columns: a unit in brackets after the column's name,
// "Abdomen (cm)", "Height [in]", or else what the sheet as a whole is said to hold.
#include <optional>
#include <string>
#include <string_view>

namespace cli {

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
  bool marked = false;  // named in the header rather than taken from --units
};

// The unit of a length column (isWeight false) or of the weight column, or a problem naming the
// column by `what`.
std::optional<ColumnUnit> ResolveUnit(const std::optional<std::string>& unit, bool isWeight,
                                      UnmarkedUnits unmarked, std::string_view what,
                                      std::string& problem);

// A value as the roster stores it before the rules of typed entry.
float InRosterUnits(float value, const ColumnUnit& unit);

// The most inches a student's measurement can have; 0 where no bound tells a metric sheet
// (a weight in kilograms reads as a light weight in pounds).
float MostInches(std::string_view field);

}  // namespace cli

/*
 * Turns the unit in a column's header, or the one assumed for the whole sheet, into a factor and a
 * divisor that bring values to inches or pounds. SplitHeader cuts the unit out in lower case,
 * ResolveUnit looks it up and checks that it suits the column, and InRosterUnits applies the
 * result. MostInches stands apart, giving the limit past which a length must be metric.
 */
#include "cli/units.h"

#include <algorithm>
#include <array>

namespace cli {

namespace {

struct UnitWord {
  std::string_view word;
  bool weight;
  double multiply;
  double divide;
};

// 1 in = 2.54 cm exactly; 1 kg = 2.20462262 lb.
constexpr std::array kUnits = {
    UnitWord{"in", false, 1, 1},         UnitWord{"inch", false, 1, 1},
    UnitWord{"inches", false, 1, 1},     UnitWord{"\"", false, 1, 1},
    UnitWord{"cm", false, 1, 2.54},      UnitWord{"mm", false, 1, 25.4},
    UnitWord{"lb", true, 1, 1},          UnitWord{"lbs", true, 1, 1},
    UnitWord{"pound", true, 1, 1},       UnitWord{"pounds", true, 1, 1},
    UnitWord{"kg", true, 2.20462262, 1},
};

std::string Lower(std::string_view s) {
  std::string out;
  for (const char c : s) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

std::string Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return "";
  return std::string(s.substr(a, s.find_last_not_of(" \t") - a + 1));
}

// The match is exact, so the word must already be trimmed and in lower case, as SplitHeader leaves
// it.
const UnitWord* Find(std::string_view word) {
  const auto it = std::find_if(kUnits.begin(), kUnits.end(),
                               [word](const UnitWord& u) { return u.word == word; });
  return it == kUnits.end() ? nullptr : &*it;
}

}  // namespace

std::optional<UnmarkedUnits> UnmarkedUnitsNamed(std::string_view text) {
  if (text == "in") return UnmarkedUnits::inches;
  if (text == "cm") return UnmarkedUnits::metric;
  return std::nullopt;
}

HeaderText SplitHeader(std::string_view cell) {
  const size_t open = cell.find_first_of("([");
  if (open == std::string_view::npos) return {std::string(cell), std::nullopt};
  const char close = cell[open] == '(' ? ')' : ']';
  // Only the matching bracket closes: "Neck (cm]" yields the unit "cm]", which ResolveUnit then
  // refuses as unknown.
  const size_t end = cell.find(close, open + 1);
  const std::string_view inside =
      cell.substr(open + 1, end == std::string_view::npos ? std::string_view::npos : end - open - 1);
  return {std::string(cell.substr(0, open)), Lower(Trim(inside))};
}

std::optional<ColumnUnit> ResolveUnit(const std::optional<std::string>& unit, bool isWeight,
                                      UnmarkedUnits unmarked, std::string_view what,
                                      std::string& problem) {
  const std::string column = "the " + std::string(what) + " column";
  if (!unit) {
    if (unmarked == UnmarkedUnits::inches) return ColumnUnit{};
    // Both words are in kUnits, so the pointer is not null.
    const UnitWord* u = Find(isWeight ? "kg" : "cm");
    return ColumnUnit{u->multiply, u->divide, false};
  }
  const UnitWord* u = Find(*unit);
  const std::string known = isWeight ? "lb, lbs, pound, pounds or kg" : "in, inch, inches, \", cm or mm";
  if (!u) {
    problem = column + " is in '" + *unit + "', which the import does not know; give " + known;
    return std::nullopt;
  }
  // The word is known but measures the wrong thing, as in a weight column marked "cm".
  if (u->weight != isWeight) {
    problem = column + " is in " + *unit + (u->weight ? ", a weight" : ", a length") + "; give " + known;
    return std::nullopt;
  }
  return ColumnUnit{u->multiply, u->divide, true};
}

float InRosterUnits(float value, const ColumnUnit& unit) {
  if (unit.multiply == 1 && unit.divide == 1) return value;
  // Worked out in double and narrowed once: 100 cm gives 100 * 1 / 2.54, about 39.37 inches.
  return static_cast<float>(static_cast<double>(value) * unit.multiply / unit.divide);
}

float MostInches(std::string_view field) {
  struct Bound {
    std::string_view field;
    float inches;
  };
  // Far above any student: a value past these is in centimetres.
  constexpr std::array kBounds = {Bound{"height", 96}, Bound{"neck", 30},    Bound{"abdomen", 70},
                                  Bound{"hips", 80},   Bound{"forearm", 20}, Bound{"wrist", 12}};
  for (const Bound& b : kBounds)
    if (b.field == field) return b.inches;
  return 0;
}

}  // namespace cli

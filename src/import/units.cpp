#include "import/units.h"

#include <algorithm>
#include <array>

namespace import {

namespace {

struct UnitWord {
  std::string_view word;
  bool weight;
  double multiply;
  double divide;
  std::string_view symbol;
};

// 1 in = 2.54 cm exactly; 1 kg = 2.20462262 lb.
constexpr std::array kUnits = {
    UnitWord{"in", false, 1, 1, "in"},        UnitWord{"inch", false, 1, 1, "in"},
    UnitWord{"inches", false, 1, 1, "in"},    UnitWord{"\"", false, 1, 1, "in"},
    UnitWord{"m", false, 100, 2.54, "m"},     UnitWord{"cm", false, 1, 2.54, "cm"},
    UnitWord{"mm", false, 1, 25.4, "mm"},     UnitWord{"lb", true, 1, 1, "lb"},
    UnitWord{"lbs", true, 1, 1, "lb"},        UnitWord{"pound", true, 1, 1, "lb"},
    UnitWord{"pounds", true, 1, 1, "lb"},     UnitWord{"kg", true, 2.20462262, 1, "kg"},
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
    const bool inches = unmarked == UnmarkedUnits::inches;
    ColumnUnit taken = UnitOfSymbol(isWeight ? (inches ? "lb" : "kg") : (inches ? "in" : "cm"));
    taken.marked = false;
    return taken;
  }
  const UnitWord* u = Find(*unit);
  const std::string known = isWeight ? "lb, lbs, pound, pounds or kg" : "in, inch, inches, \", m, cm or mm";
  if (!u) {
    problem = column + " is in '" + *unit + "', which the import does not know; give " + known;
    return std::nullopt;
  }
  if (u->weight != isWeight) {
    problem = column + " is in " + *unit + (u->weight ? ", a weight" : ", a length") + "; give " + known;
    return std::nullopt;
  }
  return ColumnUnit{u->multiply, u->divide, true, u->symbol};
}

ColumnUnit UnitOfSymbol(std::string_view symbol) {
  const UnitWord* u = Find(symbol);
  if (!u) return ColumnUnit{};
  return ColumnUnit{u->multiply, u->divide, true, u->symbol};
}

float InRosterUnits(float value, const ColumnUnit& unit) {
  if (unit.multiply == 1 && unit.divide == 1) return value;
  return static_cast<float>(static_cast<double>(value) * unit.multiply / unit.divide);
}

Plausible PlausibleRange(model::Sex sex, std::string_view field) {
  for (const model::Field& f : model::ConstantsFor(sex).fields)
    if (f.name == field) return {f.least, f.most};
  return {};
}

}  // namespace import

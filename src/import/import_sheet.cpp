#include "import/import_sheet.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "bodyfat/composition.h"
#include "bodyfat/female.h"
#include "bodyfat/rounding.h"
#include "format/cp437.h"
#include "format/error.h"
#include "format/number_text.h"
#include "format/value.h"
#include "import/sheet_text.h"
#include "import/totals_rows.h"
#include "report/roster_read.h"
#include "report/shown_text.h"

namespace import {

using model::Field;
using model::kRosterCapacity;
using model::Sex;
using model::StudentEntry;
using report::DecodeUtf8;
using report::ShownCell;

namespace {

constexpr size_t kNameWidth = 15;

std::string Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return "";
  const size_t b = s.find_last_not_of(" \t");
  return std::string(s.substr(a, b - a + 1));
}

// --- the header ---

// Header text as compared: lower case, no blanks or punctuation.
std::string HeaderKey(std::string_view text) {
  std::string key;
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z') {
      key += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      key += c;
    }
  }
  return key;
}

enum class Role { name, last, first, measurement };

struct ColumnWord {
  std::string_view key;
  Role role;
  std::string_view measurement;  // the field's name for Role::measurement
};

constexpr std::array kColumnWords = {
    ColumnWord{"name", Role::name, ""},          ColumnWord{"student", Role::name, ""},
    ColumnWord{"studentname", Role::name, ""},   ColumnWord{"fullname", Role::name, ""},
    ColumnWord{"pupil", Role::name, ""},         ColumnWord{"pupilname", Role::name, ""},
    ColumnWord{"last", Role::last, ""},          ColumnWord{"lastname", Role::last, ""},
    ColumnWord{"surname", Role::last, ""},       ColumnWord{"familyname", Role::last, ""},
    ColumnWord{"first", Role::first, ""},        ColumnWord{"firstname", Role::first, ""},
    ColumnWord{"givenname", Role::first, ""},    ColumnWord{"forename", Role::first, ""},
};

// The column word a header key is: a name column's, or a measurement's name or alias (of either
// sex, so that the other sex's columns are known and passed over).
std::optional<ColumnWord> ColumnWordOf(std::string_view key) {
  const auto word = std::find_if(kColumnWords.begin(), kColumnWords.end(),
                                 [key](const ColumnWord& w) { return w.key == key; });
  if (word != kColumnWords.end()) return *word;
  for (const Field& field : model::AllFields()) {
    if (field.name == key || std::find(field.aliases.begin(), field.aliases.end(), key) != field.aliases.end())
      return ColumnWord{key, Role::measurement, field.name};
  }
  return std::nullopt;
}

struct Columns {
  std::optional<size_t> name, last, first;
  std::vector<std::optional<size_t>> measurements;  // in the sex's field order
  std::vector<ColumnUnit> units;                    // the same order
  std::vector<std::string> headings;                // the same order: the header's words, no unit
  size_t headerWidth = 0;
  char separator = ',';
};

// The column a header cell names for the sex, and what to call it; none for a cell the import
// does not read (another column, a measurement of the other sex).
std::optional<size_t>* SlotOf(const std::string& cell, std::span<const Field> fields, Columns& c, std::string& what) {
  const std::string key = HeaderKey(SplitHeader(cell).name);
  const std::optional<ColumnWord> word = ColumnWordOf(key);
  if (!word) return nullptr;
  std::optional<size_t>* slot = nullptr;
  switch (word->role) {
    case Role::name: slot = &c.name, what = "name"; break;
    case Role::last: slot = &c.last, what = "last name"; break;
    case Role::first: slot = &c.first, what = "first name"; break;
    case Role::measurement:
      for (size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].name == word->measurement) slot = &c.measurements[f];
      }
      what = word->measurement;
      break;
  }
  return slot;
}

// The name columns found make one way of giving the name, or the problem.
std::optional<std::string> NameColumnsProblem(const Columns& c) {
  if (c.name && (c.last || c.first)) return "a name column and last or first name columns: give one or the other";
  if (c.name || (c.last && c.first)) return std::nullopt;
  if (c.last) return "a last name column but no first name column";
  if (c.first) return "a first name column but no last name column";
  return "no name column (Name, or Last name and First name)";
}

}  // namespace

size_t NamedColumns(const CsvRecord& record) {
  return static_cast<size_t>(std::count_if(record.fields.begin(), record.fields.end(), [](const std::string& cell) {
    const std::string key = HeaderKey(SplitHeader(cell).name);
    return ColumnWordOf(key).has_value();
  }));
}

// Titles above the header are not a header: they name one column at most.
std::optional<size_t> HeaderRow(const CsvTable& table) {
  const size_t rows = std::min(table.records.size(), kHeaderSearchRows);
  for (size_t r = 0; r < rows; ++r) {
    if (NamedColumns(table.records[r]) >= 2) return r;
  }
  return std::nullopt;
}

namespace {

// The first row when no row is a header, so that its problems are the ones reported.
size_t HeaderIndex(const CsvTable& table) { return HeaderRow(table).value_or(0); }

// Which row was taken, so that a teacher sees the title rows were meant to be left out.
ImportProblem HeaderRowNote(const CsvRecord& header, size_t above) {
  const std::string rows = above == 1 ? "row" : std::to_string(above) + " rows";
  return {header.row, "taken as the header row; the " + rows + " above it left out"};
}

std::optional<Columns> FindColumns(const CsvRecord& header, char separator, Sex sex, UnmarkedUnits unmarked,
                                   std::vector<ImportProblem>& problems) {
  const std::span<const Field> fields = model::ConstantsFor(sex).fields;
  Columns c;
  c.separator = separator;
  c.measurements.resize(fields.size());
  c.headerWidth = header.fields.size();
  bool ok = true;
  for (size_t i = 0; i < header.fields.size(); ++i) {
    std::string what;
    std::optional<size_t>* slot = SlotOf(header.fields[i], fields, c, what);
    if (!slot) continue;
    if (*slot) {
      problems.push_back({header.row, "the " + what + " column is given twice (columns " +
                                          std::to_string(**slot + 1) + " and " +
                                          std::to_string(i + 1) + ")"});
      ok = false;
      continue;
    }
    *slot = i;
  }
  if (const auto problem = NameColumnsProblem(c)) {
    problems.push_back({header.row, *problem});
    ok = false;
  }
  for (size_t f = 0; f < fields.size(); ++f) {
    if (!c.measurements[f]) {
      problems.push_back({header.row, "no " + std::string(fields[f].name) + " column"});
      ok = false;
      continue;
    }
    std::string problem;
    const auto unit = ResolveUnit(SplitHeader(header.fields[*c.measurements[f]]).unit,
                                  fields[f].unit == model::Unit::pound, unmarked, fields[f].name, problem);
    if (!unit) {
      problems.push_back({header.row, problem});
      ok = false;
      continue;
    }
    c.units.push_back(*unit);
    c.headings.push_back(Trimmed(SplitHeader(header.fields[*c.measurements[f]]).name));
  }
  if (!ok) return std::nullopt;
  return c;
}

// --- one row ---

std::string FieldAt(const CsvRecord& r, std::optional<size_t> column) {
  if (!column || *column >= r.fields.size()) return "";
  return r.fields[*column];
}

// 'a', 'b', each in quotes.
std::string Listed(const std::u32string& letters) {
  std::string text;
  for (const char32_t c : letters) {
    if (!text.empty()) text += ", ";
    text += '\'';
    format::AppendUtf8(text, c);
    text += '\'';
  }
  return text;
}

// UTF-8 of the letters in upper case, as the messages show a name.
std::string UpperText(std::u32string_view points) {
  std::string upper;
  for (const char32_t c : points) format::AppendUtf8(upper, format::UpperCaseInCp437(c));
  return upper;
}

// The names of the rows read so far, so that two students cut to one name are told.
struct GivenNames {
  struct Given {
    int row = 0;
    std::string shown;  // as the sheet writes it, in upper case
    bool cut = false;
  };
  LongNames longNames = LongNames::refuse;
  std::map<std::string, Given> byName;  // the stored name: the first row that has it
  std::vector<ImportProblem> cuts;
};

// A name over 15 characters cut to its first 15, as the name field takes no 16th: the name
// field keeps the blanks at the cut, which are the blanks that pad the name.
void CutLongName(std::u32string& points, int row, GivenNames& names, std::string& full) {
  if (names.longNames != LongNames::shorten || points.size() <= kNameWidth) return;
  full = UpperText(points);
  points.resize(kNameWidth);
  names.cuts.push_back({row, "name '" + ShownCell(full) + "' cut to '" + ShownCell(Trimmed(UpperText(points))) + "'"});
}

// False, with the problem, when a name cut to 15 characters is another row's name: the two would be
// one student in the roster and in the history.
bool TakeName(const std::string& stored, const std::string& kept, int row, const std::string& shown, bool cut,
              GivenNames& names, std::vector<ImportProblem>& problems) {
  const auto [first, fresh] = names.byName.try_emplace(stored, GivenNames::Given{row, shown, cut});
  if (fresh || (!cut && !first->second.cut)) return true;
  problems.push_back({row, "name '" + ShownCell(shown) + "' and row " + std::to_string(first->second.row) + "'s '" +
                               ShownCell(first->second.shown) + "' both become '" + ShownCell(Trimmed(kept)) +
                               "'; two students cannot have one name: shorten one of them in the sheet"});
  return false;
}

// The name as typed entry stores it, or a problem.
std::optional<std::string> RosterName(const std::string& text, int row, std::vector<ImportProblem>& problems,
                                      GivenNames& names) {
  auto problem = [&](const std::string& what) {
    problems.push_back({row, what});
    return std::nullopt;
  };
  if (text.empty()) return problem("the name is empty");
  auto points = DecodeUtf8(text);
  if (!points) return problem("name '" + ShownCell(text) + "' is not UTF-8 text");
  std::string full;  // the name before its cut, in upper case
  CutLongName(*points, row, names, full);
  std::string upper;  // UTF-8, upper-cased, for the messages
  std::string bytes;  // code page 437
  std::u32string missing;   // each letter code page 437 lacks, once
  std::u32string pictures;  // each picture of a control byte, once
  bool control = false;
  for (char32_t c : *points) {
    c = format::UpperCaseInCp437(c);
    format::AppendUtf8(upper, c);
    if (c < 0x20 || c == 0x7F) {
      control = true;
      continue;
    }
    const std::optional<uint8_t> byte = format::UnicodeToCp437(c);
    // The name field takes no control byte, so not the glyph (a smiley, a section sign) either.
    std::u32string* refused = !byte ? &missing : (*byte < 0x20 || *byte == 0x7F) ? &pictures : nullptr;
    if (refused) {
      if (refused->find(c) == std::u32string::npos) *refused += c;
      continue;
    }
    bytes += static_cast<char>(*byte);
  }
  bool ok = true;
  if (control) {
    problems.push_back({row, "name '" + ShownCell(upper) + "' holds a control character"});
    ok = false;
  }
  for (const auto& [letters, why] : {std::pair{&missing, ", which code page 437 does not have"},
                                     std::pair{&pictures, ", which a name typed at the keyboard cannot hold"}}) {
    if (letters->empty()) continue;
    problems.push_back({row, "name '" + ShownCell(upper) + "' holds " + Listed(*letters) + why});
    ok = false;
  }
  if (const auto commas = std::count(upper.begin(), upper.end(), ','); commas > 0) {
    const char* why = commas == 1 ? "' holds a comma; use a dash or a blank"
                                  : "' holds more than one comma; give Last, First or Last - First";
    problems.push_back({row, "name '" + ShownCell(upper) + why});
    ok = false;
  }
  if (upper.find('"') != std::string::npos) {
    problems.push_back({row, "name '" + ShownCell(upper) + "' holds a double quote, which a roster file cannot carry"});
    ok = false;
  }
  if (points->size() > kNameWidth) {
    problems.push_back({row, "name '" + ShownCell(upper) + "' has " + std::to_string(points->size()) +
                                 " characters; a roster name has at most 15: shorten it in the sheet, or give "
                                 "--shorten to cut every long name to its first 15"});
    ok = false;
  }
  if (!ok) return std::nullopt;
  // The cut and the padding are both blanks: the bytes stored are the bytes the name field stores.
  bytes.resize(kNameWidth, ' ');
  const bool cut = !full.empty();
  if (!TakeName(bytes, upper, row, cut ? full : upper, cut, names, problems)) return std::nullopt;
  return bytes;
}

// LAST - FIRST, or the one that is given.
std::string Joined(std::string_view last, std::string_view first) {
  const std::string a = Trimmed(last), b = Trimmed(first);
  return a.empty() || b.empty() ? a + b : a + " - " + b;
}

// The name typed entry would be given: the name cell, its "Last, First" as LAST - FIRST (a
// second comma left for the check to refuse), or the last and first name cells joined.
std::string RowName(const CsvRecord& record, const Columns& columns) {
  if (!columns.name) return Joined(FieldAt(record, columns.last), FieldAt(record, columns.first));
  const std::string name = Trimmed(FieldAt(record, columns.name));
  const size_t comma = name.find(',');
  if (comma == std::string::npos || name.find(',', comma + 1) != std::string::npos) return name;
  return Joined(std::string_view(name).substr(0, comma), std::string_view(name).substr(comma + 1));
}

// What the refused rows of a sheet point to, said once under them.
struct Signs {
  bool metric = false;      // lengths past any student's in inches, in columns without a unit
  bool splitComma = false;  // a comma sheet whose numbers may have been cut at a decimal comma
};

// Digits alone: what each half of a number cut at its decimal comma is.
bool WholeNumberText(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The field at `i` and the one before it could be the two halves of a number cut at its decimal
// comma.
bool CutAtAComma(const CsvRecord& record, const Columns& columns, size_t i) {
  return columns.separator == ',' && i > 0 && i < record.fields.size() &&
         WholeNumberText(Trimmed(record.fields[i - 1])) && WholeNumberText(Trimmed(record.fields[i]));
}

// A cut number pushes the last measurement into a column to its right.
bool PushedRight(const CsvRecord& record, const Columns& columns) {
  size_t last = 0;
  for (const std::optional<size_t>& m : columns.measurements) last = std::max(last, m.value_or(0));
  for (size_t i = last + 1; i < record.fields.size(); ++i)
    if (!Trimmed(record.fields[i]).empty()) return true;
  return false;
}

// A field past the header's last column that holds something.
void CheckWidth(const CsvRecord& record, const Columns& columns, std::vector<ImportProblem>& problems,
                Signs& signs) {
  for (size_t i = columns.headerWidth; i < record.fields.size(); ++i) {
    if (!Trimmed(record.fields[i]).empty()) {
      problems.push_back({record.row, "field " + std::to_string(i + 1) + " '" +
                                          ShownCell(record.fields[i]) + "' has no column in the header"});
      if (CutAtAComma(record, columns, i)) signs.splitComma = true;
      return;
    }
  }
}

// A number in a message: at most two decimals, none that are 0.
std::string Shown(float value) {
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%.2f", static_cast<double>(value));
  std::string shown = text.data();
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

bool IsWeight(const Field& field) { return field.unit == model::Unit::pound; }

// What the computation takes of a value in inches or pounds: the quarter inch, or the whole
// pound; none for a weight too large to be whole pounds.
std::optional<float> Computed(float value, const Field& field) {
  if (!IsWeight(field)) {
    bodyfat::RoundToQuarterInch(value);
    return value;
  }
  try {
    bodyfat::FemaleWeightStep(value);
    return value;
  } catch (const format::Error& e) {
    if (e.code() != format::ErrorCode::kOverflow) throw;
    return std::nullopt;
  }
}

// 5.9, 5,11, 6: three to seven feet, and then up to 11 inches after the point.
bool LooksLikeFeet(std::string_view text) {
  if (text.empty() || text[0] < '3' || text[0] > '7') return false;
  if (text.size() == 1) return true;
  const std::string_view inches = text.substr(std::min<size_t>(2, text.size()));
  if ((text[1] != '.' && text[1] != ',') || inches.empty() || inches.size() > 2 || !WholeNumberText(inches))
    return false;
  return std::stoi(std::string(inches)) <= 11;
}

// What a value no student has looks like when another unit gives one a student has: the
// words that say so, or nothing.
std::string LooksLike(const std::string& text, float value, const Field& field, const ColumnUnit& unit,
                      const Plausible& range, const std::string& heading) {
  const auto fits = [&](std::string_view symbol) {
    if (symbol == unit.symbol) return false;
    const std::optional<float> computed = Computed(InRosterUnits(value, UnitOfSymbol(symbol)), field);
    return computed && range.Holds(*computed);
  };
  const std::string header = ": write the unit in the header, for instance " + heading + " (";
  if (IsWeight(field)) {
    for (const auto& [symbol, name] : {std::pair{"kg", "kilograms"}, std::pair{"lb", "pounds"}})
      if (fits(symbol)) return text + " looks like " + name + header + symbol + ")";
    return "";
  }
  if (fits("m")) return text + " looks like metres" + header + "m), or give centimetres";
  if (field.name == "height" && LooksLikeFeet(text))
    return text + " looks like feet and inches: give the height in inches, or in centimetres with the unit in the "
                  "header, for instance " + heading + " (cm)";
  for (const auto& [symbol, name] :
       {std::pair{"cm", "centimetres"}, std::pair{"mm", "millimetres"}, std::pair{"in", "inches"}})
    if (fits(symbol)) return text + " looks like " + name + header + symbol + ")";
  return "";
}

// One measurement as typed entry stores it, in inches or pounds, and one a student can have.
std::optional<float> Measurement(const CsvRecord& record, const Columns& columns, size_t f, Sex sex,
                                 const Field& field, std::vector<ImportProblem>& problems, Signs& signs) {
  const std::string text = FieldAt(record, columns.measurements[f]);
  const std::string what(field.name);
  auto problem = [&](const std::string& message) {
    problems.push_back({record.row, message});
    return std::nullopt;
  };
  if (Trimmed(text).empty()) return problem(what + " is empty");
  const std::optional<float> value = ParseMeasurement(text);
  if (!value) return problem(what + " '" + ShownCell(text) + "' is not a number");
  const std::string shown = ShownCell(Trimmed(text));
  if (*value <= 0) return problem(what + " '" + shown + "' must be more than 0");
  const ColumnUnit& unit = columns.units[f];
  float stored = InRosterUnits(*value, unit);
  if (!IsWeight(field)) bodyfat::RoundToQuarterInch(stored);
  if (!IsWeight(field) && stored <= 0) return problem(what + " '" + shown + "' comes to 0 on the quarter inch");
  const std::optional<float> computed = Computed(stored, field);
  if (computed && *computed <= 0) return problem(what + " comes to 0 in whole pounds");
  const Plausible range = PlausibleRange(sex, field.name);
  if (computed && range.Holds(*computed)) return stored;

  const bool over = !computed || *computed > range.most;
  const std::string inUnits = IsWeight(field) ? " in pounds (" : " in inches (";
  // Centimetres in a column said to be inches: the line under the sheet says what to do.
  if (over && !unit.marked && unit.symbol == "in") {
    signs.metric = true;
    return problem(what + " '" + shown + "' is more than any student's " + what + inUnits + Shown(range.most) + ")");
  }
  std::string message = what + " '" + shown + "'";
  if (computed && unit.symbol != "in" && unit.symbol != "lb")
    message += " (" + Shown(*computed) + (IsWeight(field) ? " lb)" : " in)");
  message += std::string(over ? " is more" : " is less") + " than any student's " + what + inUnits +
             Shown(over ? range.most : range.least) + ")";
  if (const std::string hint = LooksLike(shown, *value, field, unit, range, columns.headings[f]); !hint.empty())
    message += "; " + hint;
  if (!over && CutAtAComma(record, columns, *columns.measurements[f]) && PushedRight(record, columns))
    signs.splitComma = true;
  return problem(message);
}

// A value a roster record writes and reads back unchanged: one with more digits than the record's
// number text keeps would load as another value.
bool RecordKeeps(float value) {
  return format::TextToSingle(format::RecordNumberText(format::Value(value))) == value;
}

// One student's row named `name`, or its problems. A measurement the roster file cannot keep goes
// to `unkept`, which says something only of a sheet without other problems.
std::optional<ImportedStudent> ReadRow(const CsvRecord& record, const std::string& name, Sex sex,
                                       const Columns& columns, std::vector<ImportProblem>& problems,
                                       std::vector<ImportProblem>& unkept, Signs& signs, GivenNames& names) {
  const size_t before = problems.size();
  CheckWidth(record, columns, problems, signs);
  ImportedStudent student;
  student.row = record.row;
  if (auto stored = RosterName(name, record.row, problems, names)) student.entry.name = *stored;
  const size_t measurementProblems = problems.size();
  const std::span<const Field> fields = model::ConstantsFor(sex).fields;
  for (size_t f = 0; f < fields.size(); ++f) {
    if (const auto value = Measurement(record, columns, f, sex, fields[f], problems, signs))
      student.entry.*fields[f].member = *value;
  }
  if (problems.size() != measurementProblems) return std::nullopt;
  try {
    const float composition = bodyfat::ComputeStoredComposition(sex, student.entry);
    if (const char* reason = bodyfat::OutOfRangeReason(sex, student.entry)) {
      // An out-of-range composition is named with its value, as the report names it.
      problems.push_back({record.row, bodyfat::CompositionInRange(composition) ? std::string(reason)
                                                                               : report::OutOfRangeText(composition)});
    }
  } catch (const format::Error& e) {
    if (e.code() != format::ErrorCode::kOverflow) throw;
    problems.push_back({record.row, "the measurements are too large to compute a composition"});
  }
  if (problems.size() != before) return std::nullopt;
  if (!std::all_of(fields.begin(), fields.end(),
                   [&](const Field& field) { return RecordKeeps(student.entry.*field.member); }))
    unkept.push_back({record.row, "a measurement has more digits than a roster file keeps"});
  return student;
}

constexpr std::string_view kSplitCommaHint =
    "the sheet is separated by commas: a number written with a decimal comma and no quotes becomes two "
    "fields and moves the fields after it to the right; give decimal points, or save the sheet with semicolons";

// How to say what an unmarked sheet in centimetres is: the first unmarked length column as an
// example (the weight would be in kilograms).
std::string MetricHint(const CsvRecord& header, const Columns& columns) {
  std::string example = "Height";
  for (size_t f = 0; f < columns.units.size(); ++f) {
    if (!columns.units[f].marked && columns.units[f].symbol == "in") {
      example = Trimmed(header.fields[*columns.measurements[f]]);
      break;
    }
  }
  return "the sheet looks metric: give --units cm, or the unit in the header, as in '" + example +
         " (cm)'";
}

}  // namespace

SheetRead ReadSheet(const CsvTable& table, Sex sex, UnmarkedUnits unmarked, LongNames longNames) {
  SheetRead sheet;
  std::vector<ImportProblem>& problems = sheet.problems;
  if (table.records.empty()) {
    problems.push_back({0, "the file is empty: the first row must name the columns"});
    return sheet;
  }
  const size_t headerIndex = HeaderIndex(table);
  const CsvRecord& header = table.records[headerIndex];
  if (headerIndex > 0) sheet.notes.push_back(HeaderRowNote(header, headerIndex));
  const std::optional<Columns> columns = FindColumns(header, table.separator, sex, unmarked, problems);
  if (!columns) return sheet;

  // Each row's name is read once: the totals rows at the end are told by it, the students keep it.
  std::vector<std::string> names(table.records.size());
  for (size_t r = headerIndex + 1; r < table.records.size(); ++r)
    if (!IsBlankRecord(table.records[r])) names[r] = RowName(table.records[r], *columns);
  const size_t end = StudentRecordsEnd(table, names, headerIndex);
  std::vector<ImportedStudent> students;
  std::vector<ImportProblem> unkept;
  int count = 0;
  Signs signs;
  GivenNames given;
  given.longNames = longNames;
  for (size_t r = headerIndex + 1; r < end; ++r) {
    const CsvRecord& record = table.records[r];
    if (IsBlankRecord(record)) continue;
    if (++count == kRosterCapacity + 1) {
      problems.push_back({record.row, "a roster holds at most 100 students; this is student 101"});
    }
    if (auto student = ReadRow(record, names[r], sex, *columns, problems, unkept, signs, given))
      students.push_back(std::move(*student));
  }
  sheet.cuts = std::move(given.cuts);
  for (size_t r = end; r < table.records.size(); ++r) {
    const CsvRecord& record = table.records[r];
    if (IsBlankRecord(record)) continue;
    sheet.leftOut.push_back({record.row, "left out: '" + ShownCell(names[r]) + "' is a totals row, not a student"});
  }
  if (signs.metric) problems.push_back({0, MetricHint(header, *columns)});
  if (signs.splitComma) problems.push_back({0, std::string(kSplitCommaHint)});
  if (count == 0) {
    problems.push_back({0, sheet.leftOut.empty() ? "no student: the sheet holds only its header"
                                                 : "no student: the sheet holds only its header and totals rows"});
  }
  if (problems.empty()) problems = std::move(unkept);
  if (problems.empty()) sheet.students = std::move(students);
  return sheet;
}

SheetRead ReadSheetBytes(std::string_view bytes, Sex sex, UnmarkedUnits unmarked, LongNames longNames) {
  CsvError error;
  std::string note;
  const std::optional<CsvTable> table = ParseSheet(bytes, error, note);
  if (!table) {
    SheetRead sheet;
    sheet.problems.push_back({error.row, error.message});
    return sheet;
  }
  SheetRead sheet = ReadSheet(*table, sex, unmarked, longNames);
  if (!note.empty()) sheet.notes.insert(sheet.notes.begin(), {0, note});
  return sheet;
}

std::string TemplateHeader(Sex sex, UnmarkedUnits units) {
  std::string row = "Last Name,First Name";
  const bool metric = units == UnmarkedUnits::metric;
  for (const Field& field : model::ConstantsFor(sex).fields) {
    const bool weight = field.unit == model::Unit::pound;
    row += "," + std::string(field.label) + " (" +
           std::string(metric ? (weight ? "kg" : "cm") : model::UnitSymbol(field.unit)) + ")";
  }
  return row + "\n";
}

std::vector<ImportedStudent> StudentsFromTable(const CsvTable& table, Sex sex,
                                               std::vector<ImportProblem>& problems,
                                               UnmarkedUnits unmarked) {
  SheetRead sheet = ReadSheet(table, sex, unmarked);
  problems.insert(problems.end(), sheet.problems.begin(), sheet.problems.end());
  return std::move(sheet.students);
}

}  // namespace import

#include "cli/import_sheet.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "bodyfat/composition.h"
#include "bodyfat/rounding.h"
#include "cli/shown.h"
#include "console/format/cp437.h"
#include "console/format/error.h"
#include "console/format/format.h"

namespace cli {

using model::Field;
using model::kRosterCapacity;
using model::Sex;
using model::StudentEntry;

namespace {

// Both the longest name accepted and the width every accepted name is padded to. The message in
// RosterName spells out 15 as text, so the two must change together.
constexpr size_t kNameWidth = 15;

// Cuts blanks and tabs only. Text of nothing else comes back empty, which is how the callers
// recognise an empty cell.
std::string Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return "";
  const size_t b = s.find_last_not_of(" \t");
  return std::string(s.substr(a, b - a + 1));
}

// --- the header ---

// Header text as compared: lower case, a unit in brackets dropped, no blanks or punctuation.
std::string HeaderKey(std::string_view text) {
  std::string key;
  for (const char c : text) {
    if (c == '(' || c == '[') break;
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

// Keys are compared exactly with what HeaderKey returns, so they must be lower case without
// blanks: "last name" here could never match. The measurement text must equal a model field's
// name, or SlotOf finds no slot for it. Words sharing a slot exclude each other: a sheet with both
// "hip" and "hips" is reported as giving the column twice.
constexpr std::array kColumnWords = {
    ColumnWord{"name", Role::name, ""},          ColumnWord{"student", Role::name, ""},
    ColumnWord{"studentname", Role::name, ""},   ColumnWord{"fullname", Role::name, ""},
    ColumnWord{"pupil", Role::name, ""},         ColumnWord{"pupilname", Role::name, ""},
    ColumnWord{"last", Role::last, ""},          ColumnWord{"lastname", Role::last, ""},
    ColumnWord{"surname", Role::last, ""},       ColumnWord{"familyname", Role::last, ""},
    ColumnWord{"first", Role::first, ""},        ColumnWord{"firstname", Role::first, ""},
    ColumnWord{"givenname", Role::first, ""},    ColumnWord{"forename", Role::first, ""},
    ColumnWord{"abdomen", Role::measurement, "abdomen"},
    ColumnWord{"abdo", Role::measurement, "abdomen"},
    ColumnWord{"neck", Role::measurement, "neck"},
    ColumnWord{"height", Role::measurement, "height"},
    ColumnWord{"weight", Role::measurement, "weight"},
    ColumnWord{"hips", Role::measurement, "hips"},
    ColumnWord{"hip", Role::measurement, "hips"},
    ColumnWord{"forearm", Role::measurement, "forearm"},
    ColumnWord{"wrist", Role::measurement, "wrist"},
};

struct Columns {
  std::optional<size_t> name, last, first;
  std::vector<std::optional<size_t>> measurements;  // in the sex's field order
  // Counts the header's blank cells too; CheckWidth takes this as the first position that has no
  // column.
  size_t headerWidth = 0;
};

std::optional<Columns> FindColumns(const CsvRecord& header, Sex sex,
                                   std::vector<ImportProblem>& problems) {
  const std::span<const Field> fields = model::ConstantsFor(sex).fields;
  Columns c;
  c.measurements.resize(fields.size());
  c.headerWidth = header.fields.size();
  bool ok = true;
  for (size_t i = 0; i < header.fields.size(); ++i) {
    const std::string key = HeaderKey(header.fields[i]);
    const auto word = std::find_if(kColumnWords.begin(), kColumnWords.end(),
                                   [&key](const ColumnWord& w) { return w.key == key; });
    if (word == kColumnWords.end()) continue;
    std::optional<size_t>* slot = nullptr;
    std::string what;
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
    if (!slot) continue;  // a measurement of the other sex
    if (*slot) {
      problems.push_back({header.row, "the " + what + " column is given twice (columns " +
                                          std::to_string(**slot + 1) + " and " +
                                          std::to_string(i + 1) + ")"});
      ok = false;
      continue;
    }
    *slot = i;
  }
  if (c.name && (c.last || c.first)) {
    problems.push_back({header.row, "a name column and last or first name columns: give one or the other"});
    ok = false;
  } else if (!c.name && !(c.last && c.first)) {
    if (c.last || c.first) {
      problems.push_back({header.row, c.last ? "a last name column but no first name column"
                                             : "a first name column but no last name column"});
    } else {
      problems.push_back({header.row, "no name column (Name, or Last name and First name)"});
    }
    ok = false;
  }
  for (size_t f = 0; f < fields.size(); ++f) {
    if (!c.measurements[f]) {
      problems.push_back({header.row, "no " + std::string(fields[f].name) + " column"});
      ok = false;
    }
  }
  if (!ok) return std::nullopt;
  return c;
}

// --- one row ---

std::string FieldAt(const CsvRecord& r, std::optional<size_t> column) {
  // A row shorter than the header gives empty text for its absent cells, which the checks then
  // report like any empty cell.
  if (!column || *column >= r.fields.size()) return "";
  return r.fields[*column];
}

// The name as typed entry stores it, or a problem.
std::optional<std::string> RosterName(const std::string& text, int row,
                                      std::vector<ImportProblem>& problems) {
  auto problem = [&](const std::string& what) {
    problems.push_back({row, what});
    return std::nullopt;
  };
  if (text.empty()) return problem("the name is empty");
  const auto points = DecodeUtf8(text);
  if (!points) return problem("name '" + ShownCell(text) + "' is not UTF-8 text");
  std::string upper;  // UTF-8, a-z upper-cased, for the messages
  std::string bytes;  // code page 437
  std::u32string missing;  // each letter code page 437 lacks, once
  bool control = false;
  for (char32_t c : *points) {
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    console::AppendUtf8(upper, c);
    if (c < 0x20 || c == 0x7F) {
      control = true;
      continue;
    }
    const std::optional<uint8_t> byte = console::UnicodeToCp437(c);
    if (!byte) {
      if (missing.find(c) == std::u32string::npos) missing += c;
      continue;
    }
    bytes += static_cast<char>(*byte);
  }
  bool ok = true;
  if (control) {
    problems.push_back({row, "name '" + ShownCell(upper) + "' holds a control character"});
    ok = false;
  }
  if (!missing.empty()) {
    std::string letters;
    for (const char32_t c : missing) {
      if (!letters.empty()) letters += ", ";
      letters += '\'';
      console::AppendUtf8(letters, c);
      letters += '\'';
    }
    problems.push_back({row, "name '" + ShownCell(upper) + "' holds " + letters +
                                 ", which code page 437 does not have"});
    ok = false;
  }
  if (upper.find(',') != std::string::npos) {
    problems.push_back({row, "name '" + ShownCell(upper) + "' holds a comma; use a dash or a blank"});
    ok = false;
  }
  if (upper.find('"') != std::string::npos) {
    problems.push_back({row, "name '" + ShownCell(upper) + "' holds a double quote, which a roster file cannot carry"});
    ok = false;
  }
  if (points->size() > kNameWidth) {
    problems.push_back({row, "name '" + ShownCell(upper) + "' has " + std::to_string(points->size()) +
                                 " characters; a roster name has at most 15"});
    ok = false;
  }
  if (!ok) return std::nullopt;
  bytes.resize(kNameWidth, ' ');
  return bytes;
}

}  // namespace

std::vector<ImportedStudent> StudentsFromTable(const CsvTable& table, Sex sex,
                                               std::vector<ImportProblem>& problems) {
  const size_t before = problems.size();
  std::vector<ImportedStudent> students;
  if (table.records.empty()) {
    problems.push_back({0, "the file is empty: the first row must name the columns"});
    return {};
  }
  const std::optional<Columns> columns = FindColumns(table.records.front(), sex, problems);
  if (!columns) return {};
  const std::span<const Field> fields = model::ConstantsFor(sex).fields;

  int count = 0;
  for (size_t r = 1; r < table.records.size(); ++r) {
    const CsvRecord& record = table.records[r];
    if (IsBlankRecord(record)) continue;
    if (++count == kRosterCapacity + 1) {
      problems.push_back({record.row, "a roster holds at most 100 students; this is student 101"});
    }
    const size_t problemsBefore = problems.size();
    for (size_t i = columns->headerWidth; i < record.fields.size(); ++i) {
      if (!Trimmed(record.fields[i]).empty()) {
        problems.push_back({record.row, "field " + std::to_string(i + 1) + " '" +
                                            ShownCell(record.fields[i]) + "' has no column in the header"});
        break;
      }
    }

    std::string name;
    if (columns->name) {
      name = Trimmed(FieldAt(record, columns->name));
    } else {
      const std::string last = Trimmed(FieldAt(record, columns->last));
      const std::string first = Trimmed(FieldAt(record, columns->first));
      name = last.empty() || first.empty() ? last + first : last + " - " + first;
    }
    ImportedStudent student;
    student.row = record.row;
    if (auto stored = RosterName(name, record.row, problems)) student.entry.name = *stored;
    const size_t measurementProblems = problems.size();

    for (size_t f = 0; f < fields.size(); ++f) {
      const std::string text = FieldAt(record, columns->measurements[f]);
      const std::string what(fields[f].name);
      if (Trimmed(text).empty()) {
        problems.push_back({record.row, what + " is empty"});
        continue;
      }
      const std::optional<float> value = ParseMeasurement(text);
      if (!value) {
        problems.push_back({record.row, what + " '" + ShownCell(text) + "' is not a number"});
        continue;
      }
      if (*value <= 0) {
        problems.push_back({record.row, what + " '" + ShownCell(Trimmed(text)) + "' must be more than 0"});
        continue;
      }
      float stored = *value;
      if (fields[f].member != &StudentEntry::weight) bodyfat::RoundToQuarterInch(stored);
      student.entry.*fields[f].member = stored;
    }
    if (problems.size() != measurementProblems) continue;

    try {
      const float composition = bodyfat::ComputeStoredComposition(sex, student.entry);
      if (!bodyfat::CompositionInRange(composition)) {
        problems.push_back({record.row, "composition " + console::RecordNumberText(composition) +
                                            " is out of range (not strictly between 0 and 100)"});
        continue;
      }
    } catch (const console::DeviceError& e) {
      if (e.number() != console::err::kOverflow) throw;
      problems.push_back({record.row, "the measurements are too large to compute a composition"});
      continue;
    }
    if (problems.size() == problemsBefore) students.push_back(std::move(student));
  }
  if (problems.size() != before) return {};
  return students;
}

}  // namespace cli

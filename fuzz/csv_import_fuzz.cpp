// A class sheet of fuzzed bytes through the import's rules, both sexes, both unit choices, long
// names refused or cut, no file written: whatever the sheet, the students that come out are ones
// typed entry could have stored, each measurement one a student can have and the entry in range,
// each one's roster record loads back as the same student, a cut name is no other student's, and
// a sheet with problems gives none.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bodyfat/composition.h"
#include "format/output.h"
#include "format/record.h"
#include "import/import_sheet.h"
#include "import/sheet_text.h"
#include "model/roster_file.h"

namespace {

bool OnQuarterInch(float v) { return v > 0 && std::floor(v * 4) == v * 4; }

void Check(const import::SheetRead& sheet, model::Sex sex, import::LongNames longNames) {
  if (!sheet.problems.empty() && !sheet.students.empty()) std::abort();
  if (longNames == import::LongNames::refuse && !sheet.cuts.empty()) std::abort();
  for (const import::ImportProblem& cut : sheet.cuts) {
    const auto cutRow = std::find_if(sheet.students.begin(), sheet.students.end(),
                                     [&](const import::ImportedStudent& s) { return s.row == cut.row; });
    if (cutRow == sheet.students.end()) continue;
    for (const import::ImportedStudent& s : sheet.students)
      if (s.row != cut.row && s.entry.name == cutRow->entry.name) std::abort();
  }
  if (sheet.problems.empty() && (sheet.students.empty() || sheet.students.size() > 100)) std::abort();
  for (const import::ImportedStudent& s : sheet.students) {
    const model::StudentEntry& e = s.entry;
    if (e.name.size() != 15 || e.name.find_first_of(",\"") != std::string::npos) std::abort();
    for (const char c : e.name)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || (c >= 'a' && c <= 'z')) std::abort();
    for (const model::Field& f : model::ConstantsFor(sex).fields) {
      const float v = e.*f.member;
      const bool weight = f.member == &model::StudentEntry::weight;
      if (weight ? !(v > 0 && std::floor(v) == v) : !OnQuarterInch(v)) std::abort();
      if (!import::PlausibleRange(sex, f.name).Holds(v)) std::abort();
    }
    if (!bodyfat::EntryInRange(sex, e)) std::abort();
    format::StringOutput record;
    model::WriteRosterRecord(record, sex, e);
    format::StringSource in(record.bytes());
    model::ByteRecordItems items(in);
    model::StudentEntry back;
    model::ReadRosterRecord(items, sex, back);
    if (!format::AtEndOfFile(in) || back.name != e.name) std::abort();
    for (const model::Field& f : model::ConstantsFor(sex).fields)
      if (back.*f.member != e.*f.member) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const model::Sex sex = data[0] & 1 ? model::Sex::female : model::Sex::male;
  const import::UnmarkedUnits units = data[0] & 2 ? import::UnmarkedUnits::metric : import::UnmarkedUnits::inches;
  const import::LongNames longNames = data[0] & 4 ? import::LongNames::shorten : import::LongNames::refuse;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  import::CsvError error;
  std::string note;
  const std::optional<import::CsvTable> table = import::ParseSheet(bytes, error, note);
  if (!table) {
    if (error.row < 1 || error.message.empty()) std::abort();
    return 0;
  }
  Check(import::ReadSheet(*table, sex, units, longNames), sex, longNames);
  return 0;
}

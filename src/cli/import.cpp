#include "cli/import.h"

#include <cerrno>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string_view>

#include "bodyfat/composition.h"
#include "cli/listing.h"
#include "console/devices/regular_file.h"
#include "model/roster_file.h"
#include "bodyfat/rounding.h"
#include "console/devices/disk.h"
#include "console/format/cp437.h"
#include "console/format/error.h"
#include "console/format/number_text.h"
#include "console/format/record.h"

namespace cli {

using model::Field;
using model::kRosterCapacity;
using model::Sex;
using model::StudentEntry;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "talvena import: ";
constexpr size_t kNameWidth = 15;

constexpr std::string_view kHelp =
    "usage: talvena import CSV --sex male|female --out NAME.MAL|NAME.FML [--force]\n"
    "\n"
    "Makes a roster file from a spreadsheet's CSV export. The first row names the columns, in\n"
    "any order and case: Name (or Last name and First name, joined as LAST - FIRST), and the\n"
    "measurements of the sex in inches and pounds:\n"
    "  male    Abdomen, Neck, Height\n"
    "  female  Weight, Hips, Height, Forearm, Neck, Wrist\n"
    "Other columns are ignored, and so is a unit in brackets after a name, as in \"Neck (in)\".\n"
    "Fields may be separated by commas or semicolons; numbers may have a decimal point or a\n"
    "decimal comma. Every student goes through the rules of typed entry: names upper case, at\n"
    "most 15 characters, no commas or double quotes, letters of code page 437 only; circumferences\n"
    "and heights to the quarter inch; the composition computed and strictly between 0 and 100.\n"
    "A roster holds at most 100 students.\n"
    "\n"
    "  --sex male|female   which measurements to read and which computation to use\n"
    "  --out FILE          the roster file to write: .MAL for males, .FML for females\n"
    "  --force             replace FILE when it exists\n"
    "  --help              this text\n"
    "\n"
    "Nothing is written unless every row is good: otherwise each problem is printed on standard\n"
    "error with its row number. Once written, the students are listed with their compositions.\n"
    "\n"
    "Exit status: 0 when the file was written; 1 when the CSV has problems, FILE exists without\n"
    "--force, or FILE could not be written (an old file then stays as it was); 2 for a usage\n"
    "error.\n";

struct Options {
  bool help = false;
  bool force = false;
  std::string csv;
  std::optional<Sex> sex;
  std::string out;
};

int ParseArguments(int argc, char** argv, Options& o, std::ostream& err) {
  auto usage = [&err](const std::string& problem) {
    err << kPrefix << problem << " (see talvena import --help)\n";
    return 2;
  };
  bool haveCsv = false, haveOut = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view name, std::string_view& v) {
      const std::string eq = std::string(name) + "=";
      if (arg == name) {
        if (i + 1 >= argc) return false;
        v = argv[++i];
        return true;
      }
      v = arg.substr(eq.size());
      return true;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--force") {
      o.force = true;
    } else if (arg == "--sex" || arg.starts_with("--sex=")) {
      if (!value("--sex", v)) return usage("--sex needs male or female");
      if (v == "male") {
        o.sex = Sex::male;
      } else if (v == "female") {
        o.sex = Sex::female;
      } else {
        return usage("--sex must be male or female, not " + std::string(v));
      }
    } else if (arg == "--out" || arg.starts_with("--out=")) {
      if (!value("--out", v) || v.empty()) return usage("--out needs a file name");
      o.out = v;
      haveOut = true;
    } else if (arg.starts_with("-") && arg != "-") {
      return usage("unknown option " + std::string(arg));
    } else {
      if (haveCsv) return usage("one CSV file at a time");
      o.csv = arg;
      haveCsv = true;
    }
  }
  if (o.help) return 0;
  if (!haveCsv) return usage("no CSV file named");
  if (!o.sex) return usage("--sex male or --sex female is needed");
  if (!haveOut) return usage("--out names the roster file to write");
  const std::string_view want = model::ConstantsFor(*o.sex).extension;
  if (model::SexOfFileName(o.out) != o.sex)
    return usage("--out must end in " + std::string(want) + " for --sex " +
                 (*o.sex == Sex::male ? "male" : "female"));
  // The drive would cut a longer name to 8 characters; the file would not be the one named.
  const std::string leaf = fs::path(o.out).filename().string();
  const size_t base = leaf.size() - want.size();
  if (base == 0 || base > 8 || leaf.find('.') != base)
    return usage("--out: a roster file name has 1 to 8 characters before " + std::string(want));
  return 0;
}

// --- text shown back to the user ---

// UTF-8 to code points; nullopt for bytes that are not UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, c = b & 0x07;
    } else {
      return std::nullopt;
    }
    if (extra > 0 && i + static_cast<size_t>(extra) >= s.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (cb & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not UTF-8.
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return std::nullopt;
    out += c;
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// CSV text safe to print on a terminal: control characters as the glyphs the PC shows for them,
// bytes that are not UTF-8 as U+FFFD, and no more than 40 characters.
std::string Shown(std::string_view text) {
  std::string out;
  size_t shown = 0;
  size_t i = 0;
  for (; i < text.size() && shown < 40; ++shown) {
    size_t len = 1;
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0xF0) {
      len = 4;
    } else if (b >= 0xE0) {
      len = 3;
    } else if (b >= 0xC0) {
      len = 2;
    }
    len = std::min(len, text.size() - i);
    const std::string_view one = text.substr(i, len);
    const auto decoded = DecodeUtf8(one);
    if (!decoded || decoded->size() != 1) {
      console::AppendUtf8(out, 0xFFFD);
      i += 1;
      continue;
    }
    const char32_t c = (*decoded)[0];
    if (c < 0x20 || c == 0x7F) {
      out += console::Cp437ToUtf8(static_cast<uint8_t>(c));
    } else {
      out += one;
    }
    i += len;
  }
  if (i < text.size()) out += "...";
  return out;
}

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
  if (!points) return problem("name '" + Shown(text) + "' is not UTF-8 text");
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
    problems.push_back({row, "name '" + Shown(upper) + "' holds a control character"});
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
    problems.push_back({row, "name '" + Shown(upper) + "' holds " + letters +
                                 ", which code page 437 does not have"});
    ok = false;
  }
  if (upper.find(',') != std::string::npos) {
    problems.push_back({row, "name '" + Shown(upper) + "' holds a comma; use a dash or a blank"});
    ok = false;
  }
  if (upper.find('"') != std::string::npos) {
    problems.push_back({row, "name '" + Shown(upper) + "' holds a double quote, which a roster file cannot carry"});
    ok = false;
  }
  if (points->size() > kNameWidth) {
    problems.push_back({row, "name '" + Shown(upper) + "' has " + std::to_string(points->size()) +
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
                                            Shown(record.fields[i]) + "' has no column in the header"});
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
        problems.push_back({record.row, what + " '" + Shown(text) + "' is not a number"});
        continue;
      }
      if (*value <= 0) {
        problems.push_back({record.row, what + " '" + Shown(Trimmed(text)) + "' must be more than 0"});
        continue;
      }
      float stored = *value;
      if (fields[f].rounding == model::Rounding::quarterInch) bodyfat::RoundToQuarterInch(stored);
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

namespace {


// The roster file's bytes: one record per student, CR LF after each.
class FileText : public console::Output {
 public:
  int Column() const override { return column_; }
  int Width() const override { return 0; }
  void Write(std::string_view bytes) override {
    text += bytes;
    column_ += static_cast<int>(bytes.size());
  }
  void LineEnd() override {
    text += "\r\n";
    column_ = 1;
  }
  std::string text;

 private:
  int column_ = 1;
};


// The students as loading the written bytes gives them back, compositions computed again.
std::vector<StudentEntry> ReadBack(Sex sex, const std::string& bytes) {
  std::vector<StudentEntry> back;
  console::StringSource in(bytes);
  model::ByteRecordItems items(in);
  while (!console::AtEndOfFile(in)) {
    StudentEntry e;
    model::ReadRosterRecord(items, sex, e);
    e.composition = bodyfat::ComputeStoredComposition(sex, e);
    back.push_back(e);
  }
  return back;
}

bool SameStudent(Sex sex, const StudentEntry& a, const StudentEntry& b) {
  if (a.name != b.name || a.composition != b.composition) return false;
  for (const Field& field : model::ConstantsFor(sex).fields) {
    if (a.*field.member != b.*field.member) return false;
  }
  return true;
}

std::string DiskErrorText(int number) {
  switch (number) {
    case console::err::kDiskFull: return "the disk is full";
    case console::err::kPermissionDenied: return "the disk is write-protected";
    case console::err::kPathFileAccessError: return "it is read-only or a directory";
    case console::err::kBadFileName: return "not a file name the program can use";
    case console::err::kDiskNotReady: return "its directory does not exist";
    default: return "error " + std::to_string(number);
  }
}

}  // namespace

std::string ListingText(Sex sex, const std::vector<StudentEntry>& students) {
  std::string text(model::ConstantsFor(sex).listingHeader);
  text += '\n';
  for (size_t i = 0; i < students.size(); ++i) {
    text += ListingLineText(sex, static_cast<int>(i + 1), students[i], students[i].composition);
    text += '\n';
  }
  return text;
}

int RunImportCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  Options o;
  if (const int status = ParseArguments(argc, argv, o, err); status != 0) return status;
  if (o.help) {
    out << kHelp;
    return out.flush() ? 0 : 1;
  }
  const Sex sex = *o.sex;

  // The output's directory becomes drive C:, so the program's own save writes the file.
  const fs::path outPath(o.out);
  const fs::path directory = outPath.has_parent_path() ? outPath.parent_path() : fs::path(".");
  const std::string leaf = outPath.filename().string();
  console::Disk disk({{'C', directory}});
  try {
    disk.OpenForInput(leaf);
    if (!o.force) {
      err << kPrefix << o.out << ": the file exists; give --force to replace it\n";
      return 1;
    }
  } catch (const console::DeviceError& e) {
    if (e.number() == console::err::kBadFileName) {
      err << kPrefix << o.out << ": " << DiskErrorText(e.number()) << " (see talvena import --help)\n";
      return 2;
    }
    if (e.number() != console::err::kFileNotFound) {
      err << kPrefix << o.out << ": " << DiskErrorText(e.number()) << '\n';
      return 1;
    }
  }

  // Only an ordinary file of a size a class list can have is read, and never past that size.
  const console::RegularFileRead read = console::ReadRegularFile(o.csv);
  switch (read.status) {
    case console::RegularFileRead::Status::Ok:
      break;
    case console::RegularFileRead::Status::Directory:
      err << kPrefix << o.csv << ": is a directory, not a CSV file\n";
      return 1;
    case console::RegularFileRead::Status::NotRegular:
      err << kPrefix << o.csv << ": is not an ordinary file (a device, a pipe or a socket)\n";
      return 1;
    case console::RegularFileRead::Status::TooLarge:
      err << kPrefix << o.csv << ": is larger than a class list can be (more than " << console::kMaxTextFileBytes
          << " bytes); it was not read\n";
      return 1;
    case console::RegularFileRead::Status::HostError:
      err << kPrefix << o.csv << ": " << (read.hostErrno == ENOENT ? "no such file" : "cannot be read") << '\n';
      return 1;
  }
  const std::string& bytes = read.bytes;

  std::vector<ImportProblem> problems;
  std::vector<ImportedStudent> students;
  CsvError csvError;
  if (const std::optional<CsvTable> table = ParseCsv(bytes, csvError)) {
    students = StudentsFromTable(*table, sex, problems);
  } else {
    problems.push_back({csvError.row, csvError.message});
  }

  std::vector<StudentEntry> entries;
  FileText file;
  if (problems.empty()) {
    for (const ImportedStudent& s : students) {
      entries.push_back(s.entry);
      model::WriteRosterRecord(file, sex, s.entry);
    }
    // What is written must load as it was computed; a value the record form cannot carry
    // exactly (more than 7 digits) is refused rather than changed.
    const std::vector<StudentEntry> back = ReadBack(sex, file.text);
    for (size_t i = 0; i < students.size(); ++i) {
      if (i >= back.size() || !SameStudent(sex, back[i], entries[i]))
        problems.push_back({students[i].row, "a measurement has more digits than a roster file keeps"});
    }
  }
  if (!problems.empty()) {
    for (const ImportProblem& p : problems) {
      if (p.row > 0) err << "row " << p.row << ": ";
      err << p.message << '\n';
    }
    err << kPrefix << o.csv << ": " << problems.size()
        << (problems.size() == 1 ? " problem" : " problems") << "; nothing written\n";
    return 1;
  }

  try {
    std::unique_ptr<console::OutputFile> f = disk.OpenForOutput(leaf);
    for (const StudentEntry& e : entries) model::WriteRosterRecord(*f, sex, e);
    f->Close();
  } catch (const console::DeviceError& e) {
    err << kPrefix << o.out << ": cannot be written: " << DiskErrorText(e.number())
        << "; nothing was changed\n";
    return 1;
  }

  out << ListingText(sex, entries);
  out << entries.size() << (entries.size() == 1 ? " student" : " students") << " written to "
      << o.out << '\n';
  if (!out.flush()) {
    err << kPrefix << "the file was written, but the list could not be shown\n";
    return 1;
  }
  return 0;
}

}  // namespace cli

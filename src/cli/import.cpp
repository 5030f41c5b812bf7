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
#include "console/format/format.h"

namespace cli {

using model::Field;
using model::kRosterCapacity;
using model::Sex;
using model::StudentEntry;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "talvena import: ";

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

}  // namespace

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

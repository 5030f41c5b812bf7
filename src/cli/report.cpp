#include "cli/report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bodyfat/composition.h"
#include "console/format/error.h"
#include "console/format/format.h"
#include "model/roster.h"

namespace cli {

using model::Field;
using model::kRosterCapacity;
using model::Sex;
using model::SexConstants;
using model::SexOfFileName;
using model::StudentEntry;

namespace {

constexpr std::string_view kPrefix = "talvena report: ";

constexpr std::string_view kHelp =
    "usage: talvena report FILE [--format csv|text]\n"
    "\n"
    "Reads a roster file (FILE.MAL for a male roster, FILE.FML for a female one; the extension\n"
    "in either case) and prints every student with the body-fat composition computed again,\n"
    "as loading the file in the program does. Values read from the file are used as they are:\n"
    "they are not brought to the quarter inch. A female weight is shown in whole pounds.\n"
    "\n"
    "  --format csv    a header line, then one comma-separated line per student (the default)\n"
    "  --format text   the lines of the program's roster listing\n"
    "  --help          this text\n"
    "\n"
    "A composition not strictly between 0 and 100 is printed all the same, with a warning on\n"
    "standard error; one too large to compute is left empty, with a warning.\n"
    "\n"
    "Exit status: 0 when the file was read whole; 1 when it could not be opened, ends inside a\n"
    "record or holds more than 100 records (nothing is printed then), or when the report could\n"
    "not be written; 2 for a usage error.\n";

enum class Layout { csv, text };

struct Options {
  bool help = false;
  Layout layout = Layout::csv;
  std::string file;
};

// Bytes of the whole file, read as the program reads a roster file.
class BytesSource final : public console::ByteSource {
 public:
  explicit BytesSource(const std::string& bytes) : bytes_(bytes) {}
  int Peek() override {
    return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_]) : -1;
  }
  int Get() override {
    const int c = Peek();
    if (c >= 0) ++pos_;
    return c;
  }

 private:
  const std::string& bytes_;
  size_t pos_ = 0;
};

// One screen row as the listing leaves it: the cursor can be sent back along the row, and what
// is printed there overwrites what stood there (the number 100 runs into column 20).
class RowOutput : public console::Output {
 public:
  explicit RowOutput(std::string& text) : text_(text) {}
  int Column() const override { return column_; }
  int Width() const override { return 0; }
  void Write(std::string_view bytes) override {
    const size_t at = static_cast<size_t>(column_ - 1);
    if (row_.size() < at + bytes.size()) row_.resize(at + bytes.size(), ' ');
    row_.replace(at, bytes.size(), bytes);
    column_ += static_cast<int>(bytes.size());
  }
  void LineEnd() override {
    text_ += row_;
    text_ += '\n';
    row_.clear();
    column_ = 1;
  }
  void MoveTo(int column) { column_ = column; }

 private:
  std::string& text_;
  std::string row_;
  int column_ = 1;
};

struct Record {
  StudentEntry entry;
  std::optional<float> composition;  // empty when computing it overflowed
};

// Returns the status: 0 to go on, 2 for a usage error (already reported).
int ParseArguments(int argc, char** argv, Options& options, std::ostream& err) {
  auto usage = [&err](const std::string& problem) {
    err << kPrefix << problem << " (see talvena report --help)\n";
    return 2;
  };
  bool haveFile = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::optional<std::string_view> format;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg == "--format") {
      if (i + 1 >= argc) return usage("--format needs csv or text");
      format = argv[++i];
    } else if (arg.starts_with("--format=")) {
      format = arg.substr(9);
    } else if (arg.starts_with("-") && arg != "-") {
      return usage("unknown option " + std::string(arg));
    } else {
      if (haveFile) return usage("one roster file at a time");
      options.file = arg;
      haveFile = true;
      continue;
    }
    if (*format == "csv") {
      options.layout = Layout::csv;
    } else if (*format == "text") {
      options.layout = Layout::text;
    } else {
      return usage("--format must be csv or text, not " + std::string(*format));
    }
  }
  if (options.help) return 0;
  if (!haveFile) return usage("no roster file named");
  return 0;
}

std::string QuotedName(const StudentEntry& entry) { return "\"" + entry.name + "\""; }

// A quote inside a name is doubled, the way CSV carries one; only an unquoted name in the file
// can hold it.
void AppendCsvName(std::string& text, const StudentEntry& entry) {
  text += '"';
  for (const char c : entry.name) {
    if (c == '"') text += '"';
    text += c;
  }
  text += '"';
}

void AppendNumber(std::string& text, int number) {
  char buffer[16];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, number);
  text.append(buffer, static_cast<size_t>(r.ptr - buffer));
}

enum class FileRead { ok, directory, missing, unreadable };

// The whole file in as few reads as it takes, straight from the system (a stream costs more to
// set up than a roster file takes to read).
FileRead ReadWholeFile(const std::string& name, std::string& bytes) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int why = errno;
    struct stat info {};
    if (stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return FileRead::directory;
    return why == ENOENT || why == ENOTDIR ? FileRead::missing : FileRead::unreadable;
  }
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat info {};
  if (fstat(fd, &info) != 0) return FileRead::unreadable;
  if (S_ISDIR(info.st_mode)) return FileRead::directory;
  // A regular file's size is known; anything else (a pipe) is read as it comes.
  bytes.resize(S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 4096);
  size_t done = 0;
  for (;;) {
    if (done == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FileRead::unreadable;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return FileRead::ok;
}

// A report that never reached standard output (a full disk) is no success.
int Delivered(std::ostream& out, std::ostream& err) {
  if (out.flush()) return 0;
  err << kPrefix << "the report could not be written to standard output\n";
  return 1;
}

std::string RecordNumber(float value) { return console::RecordNumberText(console::Value(value)); }

void AppendCsv(std::string& text, const SexConstants& constants, int number,
               const Record& record) {
  AppendNumber(text, number);
  text += ',';
  AppendCsvName(text, record.entry);
  for (const Field& field : constants.fields) {
    text += ',';
    text += RecordNumber(record.entry.*field.member);
  }
  text += ',';
  if (record.composition) text += RecordNumber(*record.composition);
  text += '\n';
}

// The listing line: number and name, then from column 20 the measurements and composition.
void AppendListingLine(RowOutput& row, Sex sex, int number, const Record& record) {
  const StudentEntry& e = record.entry;
  console::PrintItems(row, {console::Item(console::Value(number), console::Sep::None),
                            console::Item(std::string_view(e.name), console::Sep::None)});
  row.MoveTo(20);
  std::array<float, 6> measures{};
  size_t count = 0;
  if (sex == Sex::male) {
    for (const float v : {e.abdomen, e.neck, e.height}) measures[count++] = v;
  } else {
    console::PrintFormatted(row, "###    ", {e.weight}, console::Sep::None);
    for (const float v : {e.hips, e.height, e.forearm, e.neck, e.wrist}) measures[count++] = v;
  }
  if (record.composition) measures[count++] = *record.composition;
  console::PrintFormatted(row, "###.## ", std::span<const float>(measures.data(), count), console::Sep::None);
  if (!record.composition) row.Write("       ");
  row.LineEnd();
}

}  // namespace

int RunReportCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  Options options;
  if (const int status = ParseArguments(argc, argv, options, err); status != 0) return status;
  if (options.help) {
    out << kHelp;
    return Delivered(out, err);
  }

  const std::string& file = options.file;
  const std::optional<Sex> sex = SexOfFileName(file);
  if (!sex) {
    err << kPrefix << file << ": not a roster file: the extension must be .MAL or .FML"
        << " (see talvena report --help)\n";
    return 2;
  }
  const SexConstants& constants = ConstantsFor(*sex);

  std::string bytes;
  switch (ReadWholeFile(file, bytes)) {
    case FileRead::ok:
      break;
    case FileRead::directory:
      err << kPrefix << file << ": is a directory, not a roster file\n";
      return 1;
    case FileRead::missing:
      err << kPrefix << file << ": no such file\n";
      return 1;
    case FileRead::unreadable:
      err << kPrefix << file << ": cannot be read\n";
      return 1;
  }

  // Read every record first: a file that fails part way prints nothing but the message.
  std::vector<Record> records;
  records.reserve(kRosterCapacity);
  std::string warnings;
  BytesSource source(bytes);
  while (!console::AtEndOfFile(source)) {
    const int number = static_cast<int>(records.size()) + 1;
    if (number > kRosterCapacity) {
      err << kPrefix << file << ": record " << number << ": more than " << kRosterCapacity
          << " records; a roster holds at most " << kRosterCapacity << '\n';
      return 1;
    }
    Record record;
    try {
      record.entry.name = console::ReadTextItem(source);
      for (const Field& field : constants.fields) {
        record.entry.*field.member = console::ReadNumberItem(source);
      }
    } catch (const console::DeviceError& e) {
      err << kPrefix << file << ": record " << number << ": ";
      if (e.number() == console::err::kInputPastEnd) {
        err << "the file ends inside the record (error 62)\n";
      } else if (e.number() == console::err::kOverflow) {
        err << "a number too large for single precision (error 6)\n";
      } else {
        err << "cannot be read (error " << e.number() << ")\n";
      }
      return 1;
    }
    // Only a warning names the record.
    auto named = [&] { return "record " + std::to_string(number) + " " + QuotedName(record.entry); };
    try {
      record.composition = bodyfat::ComputeStoredComposition(*sex, record.entry);
      if (!bodyfat::CompositionInRange(*record.composition)) {
        warnings += std::string(kPrefix) + file + ": warning: " + named() + ": composition " +
                    RecordNumber(*record.composition) +
                    " is out of range (not strictly between 0 and 100)\n";
      }
    } catch (const console::DeviceError& e) {
      if (e.number() != console::err::kOverflow) throw;
      warnings += std::string(kPrefix) + file + ": warning: " + named() +
                  ": the composition overflows (error 6) and is left empty\n";
    }
    records.push_back(std::move(record));
  }

  std::string text;
  text.reserve(64 + records.size() * 96);
  if (options.layout == Layout::csv) {
    text += "number,name";
    for (const Field& field : constants.fields) {
      text += ',';
      text += field.name;
    }
    text += ",composition\n";
    for (size_t i = 0; i < records.size(); ++i)
      AppendCsv(text, constants, static_cast<int>(i + 1), records[i]);
  } else {
    text += constants.listingHeader;
    text += '\n';
    RowOutput row(text);
    for (size_t i = 0; i < records.size(); ++i)
      AppendListingLine(row, *sex, static_cast<int>(i + 1), records[i]);
  }
  err << warnings;
  out << text;
  return Delivered(out, err);
}

}  // namespace cli

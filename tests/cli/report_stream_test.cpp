// A report of many files, written as each file is read, is byte for byte the report the pure
// writers build in memory from all the files at once; a bad file anywhere still prints nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/clock.h"
#include "cli/cli_run.h"
#include "cli/report.h"
#include "report/csv_report.h"
#include "report/html_report.h"
#include "report/listing_text.h"
#include "report/shown_text.h"
#include "support/binary_run.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

using report::RosterRead;

// A number as a roster file may hold it: mostly quarter inches, now and then something odder.
std::string Measure(unsigned& seed, float low, int quarters) {
  seed = seed * 1103515245u + 12345u;
  const unsigned r = (seed >> 8) % 1000;
  if (r == 0) return "1E+30";            // a composition too large to compute
  if (r == 1) return ".3333333";         // not on the quarter-inch grid
  if (r == 2) return "-4.5";
  const float v = low + static_cast<float>((seed >> 4) % static_cast<unsigned>(quarters)) / 4;
  std::ostringstream text;
  text << v;
  return text.str();
}

std::string Name(unsigned student, unsigned file) {
  switch ((student + file) % 9) {
    case 0: return "=SUM(A1)";
    case 1: return std::string("\x81") + "BER \x01 ANNA";  // code page 437 letters and a control byte
    case 2: return "O'BRIEN <B> & CO";
    default: return "STUDENT " + std::to_string(student);
  }
}

// Classes of 0 to 100 students of both sexes, some with compositions out of range.
std::vector<std::string> MakeClasses(const std::filesystem::path& dir, int files) {
  std::vector<std::string> paths;
  for (int f = 0; f < files; ++f) {
    const bool male = f % 3 != 1;
    const std::string path = (dir / ("C" + std::to_string(f) + (male ? ".MAL" : ".FML"))).string();
    unsigned seed = static_cast<unsigned>(f) * 7919u + 1u;
    std::string bytes;
    const int students = (f * 37) % 101;
    for (int s = 0; s < students; ++s) {
      bytes += "\"" + Name(static_cast<unsigned>(s), static_cast<unsigned>(f)) + "\"";
      if (male) {
        bytes += "," + Measure(seed, 26, 120) + "," + Measure(seed, 12, 40) + "," + Measure(seed, 58, 80);
      } else {
        bytes += "," + Measure(seed, 90, 400) + "," + Measure(seed, 30, 80) + "," + Measure(seed, 58, 80) + "," +
                 Measure(seed, 8, 20) + "," + Measure(seed, 11, 20) + "," + Measure(seed, 5, 12);
      }
      bytes += "\r\n";
    }
    console::WriteFile(path, bytes);
    paths.push_back(path);
  }
  return paths;
}

struct Reference {
  std::string out;
  std::string warnings;
};

// The report as the writers give it with every file read first.
Reference InMemory(const std::string& format, const std::vector<std::string>& files) {
  std::vector<RosterRead> reads(files.size());
  Reference r;
  for (size_t f = 0; f < files.size(); ++f) {
    std::ostringstream err;
    EXPECT_EQ(ReadRosterForReport(files[f], reads[f], err), 0) << err.str();
    r.warnings += reads[f].warnings;
  }
  if (format == "csv") {
    r.out = report::CsvReport(files, reads);
  } else if (format == "html") {
    std::vector<report::HtmlClass> classes;
    for (size_t f = 0; f < files.size(); ++f) classes.push_back({files[f], &reads[f], FileChangeDateText(files[f])});
    r.out = report::HtmlReport(classes, TodayIsoText());
  } else if (files.size() == 1) {
    r.out = report::ListingText(reads[0].sex, reads[0].records);
  } else {
    for (size_t f = 0; f < files.size(); ++f) {
      if (f > 0) r.out += '\n';
      r.out += report::ShownHostText(files[f]) + '\n' + report::ListingText(reads[f].sex, reads[f].records);
    }
  }
  return r;
}

class ReportStreamTest : public ::testing::Test {
 protected:
  testing_support::BinaryRun Binary(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), "report");
    return testing_support::RunBinary(TALVENA_BINARY, std::move(args), scratch_.path(), std::move(env));
  }
  testing_support::TempDir dir_, scratch_;
};

TEST_F(ReportStreamTest, EveryFormatIsTheReportBuiltInMemory) {
  const std::vector<std::string> files = MakeClasses(dir_.path(), 300);
  const std::vector<std::vector<std::string>> sets = {
      files, std::vector<std::string>(files.begin(), files.begin() + 1),
      std::vector<std::string>(files.begin() + 1, files.begin() + 2)};
  for (const std::string format : {"csv", "text", "html"}) {
    for (const std::vector<std::string>& set : sets) {
      const Reference want = InMemory(format, set);
      ASSERT_FALSE(want.warnings.empty() && set.size() > 1);
      std::vector<std::string> args = set;
      args.insert(args.end(), {"--format", format});
      const auto run = Binary(args);
      EXPECT_EQ(run.status, 0) << format;
      EXPECT_TRUE(run.out == want.out) << format << " from " << set.size() << " files differs from the reference";
      EXPECT_EQ(run.err, want.warnings) << format;
      // In the process, to a stream rather than to standard output's descriptor.
      args.insert(args.begin(), "report");
      const cli_testing::Outcome inProcess = cli_testing::Run(cli_testing::ReportCommand, args);
      EXPECT_EQ(inProcess.status, 0);
      EXPECT_TRUE(inProcess.out == want.out) << format << " in the process";
      EXPECT_EQ(inProcess.err, want.warnings);
    }
  }
}

// However the options and the names are placed on the line, the files are the same in order.
TEST_F(ReportStreamTest, OptionsAnywhereAmongTheFiles) {
  const std::vector<std::string> files = MakeClasses(dir_.path(), 3);
  const std::string& a = files[0];
  const std::string& b = files[1];
  const std::string& c = files[2];
  const std::string text = InMemory("text", files).out;
  const std::string csv = InMemory("csv", files).out;
  const struct {
    std::vector<std::string> line;
    const std::string& out;
  } cases[] = {
      {{a, b, c, "--format", "text"}, text},
      {{"--format", "text", a, b, c}, text},
      {{a, "--format=text", b, c}, text},
      {{a, b, "--format", "text", c}, text},
      {{"--", a, b, c}, csv},
      {{a, "--", b, c}, csv},
      {{a, b, c, "--format", "csv"}, csv},
  };
  for (const auto& [line, out] : cases) {
    const auto run = Binary(line);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == out) << line.front() << " " << line.back();
  }
  // An option with its value missing, or an unknown one, is still refused whole.
  EXPECT_EQ(Binary({a, b, "--format"}).status, 2);
  EXPECT_EQ(Binary({a, "--colour", b}).status, 2);
  EXPECT_EQ(Binary({a, "--format", "csv", "--format", "text"}).status, 2);
}

// Without a temporary directory to write in, the report is held in memory, as it was made.
TEST_F(ReportStreamTest, NoTemporaryDirectoryStillGivesTheReport) {
  const std::vector<std::string> files = MakeClasses(dir_.path(), 20);
  std::vector<std::string> args = files;
  args.insert(args.end(), {"--format", "csv"});
  const auto run = Binary(args, {"TMPDIR=" + (dir_.path() / "none").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out == InMemory("csv", files).out);
}

// A bad file among many: nothing on standard output, every bad file named, no warnings of the
// good ones, whichever format and wherever the bad files stand.
TEST_F(ReportStreamTest, ABadFileAnywherePrintsNothing) {
  std::vector<std::string> files = MakeClasses(dir_.path(), 40);
  const std::string cut = (dir_.path() / "CUT.MAL").string();
  console::WriteFile(cut, "\"SHORT\",30,14\r\n");
  for (const size_t at : {size_t{0}, size_t{17}, files.size()}) {
    std::vector<std::string> args = files;
    args.insert(args.begin() + static_cast<std::ptrdiff_t>(at), cut);
    args.push_back((dir_.path() / "MISSING.FML").string());
    for (const std::string format : {"csv", "text", "html"}) {
      std::vector<std::string> withFormat = args;
      withFormat.insert(withFormat.end(), {"--format", format});
      const auto run = Binary(withFormat);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "") << format << " with the bad file at " << at;
      EXPECT_EQ(run.err, "talvena report: " + cut + ": record 1: the file ends inside the record (error 62)\n" +
                             "talvena report: " + (dir_.path() / "MISSING.FML").string() + ": no such file\n");
    }
  }
}

}  // namespace
}  // namespace cli

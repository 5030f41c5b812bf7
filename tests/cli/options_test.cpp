// The options of the batch commands as a script meets them: --version everywhere, usage errors
// on one line that names the word and the command's own help, "--" before the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli/import.h"
#include "cli/report.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using cli_testing::Lines;
using cli_testing::Outcome;

Outcome Command(const std::string& word, std::vector<std::string> args) {
  args.insert(args.begin(), word);
  if (word == "report") return cli_testing::Run(cli_testing::ReportCommand, std::move(args));
  return cli_testing::Run(cli::RunImportCommand, std::move(args));
}

TEST(BatchOptions, EveryCommandAnswersVersion) {
  for (const char* word : {"report", "import"}) {
    SCOPED_TRACE(word);
    const Outcome run = Command(word, {"--version"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("talvena Version ")) << run.out;
    EXPECT_EQ(Lines(run.out), 1) << run.out;
    EXPECT_EQ(run.err, "");
    // A usage error still wins: nothing is printed then.
    const Outcome bad = Command(word, {"--version", "--verbose"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
  }
}

TEST(BatchOptions, AUsageErrorIsOneLineNamingTheWordAndTheCommandsHelp) {
  const struct {
    std::string word;
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {"report", {"--verbose", "PE4.MAL"}, "unknown option '--verbose'"},
      {"report", {"--form", "text", "PE4.MAL"}, "unknown option '--form'"},  // no abbreviations
      {"report", {"--FORMAT=text", "PE4.MAL"}, "unknown option '--FORMAT=text'"},
      {"report", {"-x", "PE4.MAL"}, "unknown option '-x'"},
      {"report", {"-5.MAL"}, "unknown option '-5.MAL'"},  // a dashed word before "--" is no file
      {"report", {"PE4.MAL", "--format"}, "--format needs csv, text, printout or html"},
      {"report", {"--help=yes"}, "--help takes no value"},
      // The pictures of control bytes, so that the terminal obeys none.
      {"report", {"--x\x1b[2J"}, "unknown option '--x\xE2\x86\x90[2J'"},
      {"import", {"class.csv", "--sex"}, "--sex needs male or female"},
      {"import", {"class.csv", "--sex", "male", "--out", "PE4.MAL", "--units"}, "--units needs in or cm"},
      {"import", {"class.csv", "--Sex", "male", "--out", "PE4.MAL"}, "unknown option '--Sex'"},
      {"import", {"class.csv", "--sex", "male", "--out", "PE4.MAL", "--force=yes"}, "--force takes no value"},
      {"import", {"class.csv", "--sex", "male", "--out", "PE4.MAL", "--verbose"}, "unknown option '--verbose'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word + " " + c.problem);
    const Outcome run = Command(c.word, c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "talvena " + c.word + ": " + c.problem + ". Try 'talvena " + c.word + " --help'.\n");
  }
}

// Everything after "--" is a file name, for import as for report.
TEST(BatchOptions, DoubleDashEndsTheImportsOptions) {
  testing_support::TempDir dir;
  const std::string csv = (dir.path() / "class.csv").string();
  console::WriteFile(csv, "Name,Abdomen,Neck,Height\nSmith John,32.5,15.25,70\n");
  const std::string out = (dir.path() / "PE4.MAL").string();
  const Outcome run = Command("import", {"--sex", "male", "--out", out, "--", csv});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("1 student written to"), std::string::npos) << run.out;

  // After "--" an option's name is a second file.
  const Outcome twice = Command("import", {"--sex", "male", "--out", out, "--force", "--", csv, "--force"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.err, "talvena import: one CSV file at a time. Try 'talvena import --help'.\n");
}

}  // namespace

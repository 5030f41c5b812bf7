// What every command gets from its declaration: --help, --version, the usage errors of its
// options and their choices, and, for a group, the refusal of no subcommand. The help's option
// lines and the parser come from one declaration, so each option named in a help is taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli/command_line.h"
#include "cli/history/history.h"
#include "cli/history_declared.h"
#include "cli/import.h"
#include "cli/report.h"
#include "support/temp_dir.h"

namespace {

using cli_testing::Outcome;
using Words = std::vector<std::string>;

// "report", "import", "history" or "history WORD", then `args`.
Outcome Command(const std::string& command, Words args) {
  std::istringstream words(command);
  Words all;
  for (std::string w; words >> w;) all.push_back(w);
  all.insert(all.end(), args.begin(), args.end());
  if (all[0] == "report") return cli_testing::Run(cli_testing::ReportCommand, all);
  if (all[0] == "import") return cli_testing::Run(cli::RunImportCommand, all);
  return cli_testing::Run(cli::RunHistoryCommand, all);
}

const char* const kCommands[] = {"report",         "import",          "history",         "history add",
                                 "history list",   "history report",  "history students", "history export",
                                 "history remove", "history rename"};

std::string Refusal(const std::string& command, const std::string& problem) {
  return "talvena " + command + ": " + problem + ". Try 'talvena " + command + " --help'.\n";
}

TEST(Dispatch, EveryCommandAnswersHelpAndVersion) {
  for (const std::string command : kCommands) {
    SCOPED_TRACE(command);
    const Outcome help = Command(command, {"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with("usage: talvena " + command)) << help.out;
    EXPECT_NE(help.out.find("\n  --help "), std::string::npos) << help.out;
    // -h is --help.
    EXPECT_EQ(Command(command, {"-h"}).out, help.out);

    const Outcome version = Command(command, {"--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, cli::VersionLine());
    EXPECT_EQ(version.err, "");

    // A usage error wins over either, and nothing reaches standard output then.
    for (const char* asked : {"--help", "--version"}) {
      const Outcome refused = Command(command, {asked, "--bogus"});
      EXPECT_EQ(refused.status, 2) << asked;
      EXPECT_EQ(refused.out, "") << asked;
      EXPECT_EQ(refused.err, Refusal(command, "unknown option '--bogus'")) << asked;
    }
  }
}

TEST(Dispatch, AHistorySubcommandAnswersVersionAfterTheSharedDatabase) {
  testing_support::TempDir dir;
  const std::string db = (dir.path() / "h.db").string();
  for (const Words& args :
       {Words{"history", "--db", db, "add", "--version"}, Words{"history", "add", "--db", db, "--version"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Outcome run = cli_testing::Run(cli::RunHistoryCommand, args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, cli::VersionLine());
  }
  // Asking for the version opens no database.
  EXPECT_FALSE(std::filesystem::exists(db));
}

TEST(Dispatch, UsageErrorsOfEveryCommandAreOneLineWithStatusTwo) {
  const struct {
    std::string command;
    Words args;
    std::string problem;
  } cases[] = {
      // An option it does not have.
      {"report", {"--bogus", "A.MAL"}, "unknown option '--bogus'"},
      {"history add", {"A.MAL", "--force"}, "unknown option '--force'"},
      {"history", {"--class", "PE4", "list"}, "unknown option '--class'"},
      // A value missing at the end of the line, named with what it wants.
      {"report", {"A.MAL", "--format"}, "--format needs csv, text, printout or html"},
      {"report", {"A.MAL", "--title"}, "--title needs the text above each class"},
      {"import", {"a.csv", "--sex"}, "--sex needs male or female"},
      {"import", {"--template"}, "--template needs male or female"},
      {"history", {"--db"}, "--db needs a database file"},
      {"history add", {"A.MAL", "--class"}, "--class needs a class name"},
      {"history list", {"--db"}, "--db needs a database file"},
      {"history report", {"--student"}, "--student needs a student's name"},
      {"history report", {"--format"}, "--format needs text, csv or html"},
      {"history students", {"--out"}, "--out needs a directory"},
      {"history export", {"--school"}, "--school needs a school name"},
      {"history remove", {"--class", "PE4", "--sex"}, "--sex needs male or female"},
      {"history rename", {"--class", "PE4", "--to"}, "--to needs the new name"},
      // A flag given a value.
      {"history export", {"--anonymise=yes"}, "--anonymise takes no value"},
      {"import", {"--help=1"}, "--help takes no value"},
      // A word its choice does not take, or none.
      {"report", {"A.MAL", "--format", "pdf"}, "--format must be csv, text, printout or html, not 'pdf'"},
      {"report", {"A.MAL", "--format="}, "--format needs a value: csv, text, printout or html"},
      {"history report", {"--format", "printout"}, "--format must be text, csv or html, not 'printout'"},
      {"history report", {"--format="}, "--format needs a value: text, csv or html"},
      {"import", {"a.csv", "--sex", "boys", "--out", "A.MAL"}, "--sex must be male or female, not 'boys'"},
      {"import", {"a.csv", "--sex", "Male", "--out", "A.MAL"}, "--sex must be male or female, not 'Male'"},
      {"import", {"a.csv", "--sex", "male", "--out", "A.MAL", "--units", "mm"}, "--units must be in or cm, not 'mm'"},
      {"import", {"--template", "girls"}, "--template must be male or female, not 'girls'"},
      {"history remove", {"--class", "PE4", "--sex", "boys"}, "--sex must be male or female, not 'boys'"},
      {"history rename", {"--class", "PE4", "--to", "PE5", "--sex="}, "--sex needs a value: male or female"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + testing::PrintToString(c.args));
    const Outcome run = Command(c.command, c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Refusal(c.command, c.problem));
  }
  // The shared option before and after the subcommand word: the subcommand refuses it.
  const Outcome twice = Command("history", {"--db", "a.db", "list", "--db", "b.db"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.err, Refusal("history list", "--db is given twice"));
}

TEST(Dispatch, AGroupWithoutASubcommandNamesEveryOneItsHelpShows) {
  const std::string problem = "no subcommand: add, list, report, students, export, remove, rename or backup";
  for (const Words& args : {Words{}, Words{"--db", "h.db"}}) {
    const Outcome run = Command("history", args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Refusal("history", problem));
  }
  const Outcome unknown = Command("history", {"lists"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, Refusal("history", "unexpected argument 'lists'"));
  // The group's usage has a line for each subcommand the refusal names, and its help.
  const std::string help = Command("history", {"--help"}).out;
  for (const char* word : {"add", "list", "report", "students", "export", "remove", "rename"}) {
    SCOPED_TRACE(word);
    EXPECT_NE(help.find("talvena history [--db PATH] " + std::string(word)), std::string::npos) << help;
    EXPECT_EQ(Command(std::string("history ") + word, {"--help"}).status, 0);
  }
}

// Each option a help names is one its parser takes: given with no value at the end of the line
// it is a missing value, a refused value or the command's own problem, never unknown.
TEST(Dispatch, EveryOptionAHelpNamesIsOneTheCommandTakes) {
  const std::regex name(R"((?:^|\n) {2}(--[a-z][a-z-]*))");
  for (const std::string command : kCommands) {
    SCOPED_TRACE(command);
    const std::string help = Command(command, {"--help"}).out;
    std::set<std::string> options;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), name); it != std::sregex_iterator(); ++it)
      options.insert((*it)[1]);
    EXPECT_TRUE(options.contains("--help"));
    EXPECT_GE(options.size(), 2u) << help;
    for (const std::string& option : options) {
      const Outcome run = Command(command, {option});
      EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << option << ": " << run.err;
    }
  }
}

// What standard output refuses, as a full disk does.
class RefusingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(Dispatch, OutputThatDoesNotArriveIsAFailureNamedOnce) {
  // A database of one session, for the commands that print what it holds.
  testing_support::TempDir dir;
  const std::string db = (dir.path() / "h.db").string(), roster = (dir.path() / "PE4.MAL").string();
  std::ofstream(roster, std::ios::binary) << "\"SMITH JOHN     \",32.5,15.25,70\r\n";
  const Outcome added =
      cli_testing::Run(cli::RunHistoryCommand, {"history", "--db", db, "add", roster, "--date", "2026-03-01"});
  ASSERT_EQ(added.status, 0) << added.err;
  const struct {
    std::string command;
    Words args;
    std::string message;
  } cases[] = {
      {"report", {"--help"}, "the report could not be written to standard output"},
      {"report", {"--version"}, "the version could not be written to standard output"},
      {"import", {"--help"}, "the help could not be written to standard output"},
      {"import", {"--template", "male"}, "the template could not be written to standard output"},
      {"history", {"--help"}, "the output could not be written"},
      {"history students", {"--help"}, "the output could not be written"},
      {"history add", {"--version"}, "the version could not be written to standard output"},
      {"history list", {"--db", db}, "the output could not be written"},
      {"history export", {"--db", db}, "the output could not be written"},
      {"history report", {"--db", db, "--format", "csv"}, "the output could not be written"},
      {"report", {roster, "--format", "text"}, "the report could not be written to standard output"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + testing::PrintToString(c.args));
    std::istringstream words(c.command);
    Words all;
    for (std::string w; words >> w;) all.push_back(w);
    all.insert(all.begin(), "talvena");
    all.insert(all.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    const int argc = static_cast<int>(all.size());
    const int status = all[1] == "report"   ? cli::RunReportCommand(argc, argv.data(), out, err)
                       : all[1] == "import" ? cli::RunImportCommand(argc, argv.data(), out, err)
                                            : cli::RunHistoryCommand(argc, argv.data(), out, err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "talvena " + c.command + ": " + c.message + "\n");
  }
}

}  // namespace

namespace {

// The program answers the history group itself (cli/history_declared.h) and hands each subcommand
// to the module's commands: the two must be one group, word for word and form for form.
TEST(Dispatch, TheProgramsHistoryGroupIsTheOneItsSubcommandsRunIn) {
  for (const Words& args : {Words{"history", "--help"}, Words{"history"}, Words{"history", "--version"},
                            Words{"history", "--db"}, Words{"history", "frobnicate"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Outcome program = cli_testing::Run(cli::RunHistoryInModule, args);
    const Outcome module = cli_testing::Run(cli::RunHistoryCommand, args);
    EXPECT_EQ(program.status, module.status);
    EXPECT_EQ(program.out, module.out);
    EXPECT_EQ(program.err, module.err);
  }
  const cli::Command& group = cli::HistoryCommand();
  std::set<std::string> declared;
  for (const cli::Command* sub : group.subs) {
    const std::string word(sub->word);
    SCOPED_TRACE(word);
    declared.insert(word);
    const Outcome help = cli_testing::Run(cli::RunHistoryCommand, {"history", word, "--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_TRUE(help.out.starts_with(cli::UsageLines(*sub, "talvena history " + word) + "\n")) << help.out;
  }
  // Every word the module's own refusal names is one the program declares.
  const Outcome none = cli_testing::Run(cli::RunHistoryCommand, {"history"});
  const std::string lead = "talvena history: no subcommand: ";
  ASSERT_TRUE(none.err.starts_with(lead)) << none.err;
  std::string words = none.err.substr(lead.size(), none.err.find(". Try") - lead.size());
  words = std::regex_replace(words, std::regex(", | or "), " ");
  std::istringstream named(words);
  std::set<std::string> inModule;
  for (std::string w; named >> w;) inModule.insert(w);
  EXPECT_EQ(inModule, declared);
}

TEST(Dispatch, AWordTheModuleDoesNotHaveIsRefused) {
  std::string history = "history", word = "frobnicate";
  char* argv[] = {history.data(), history.data(), word.data(), nullptr};
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunHistorySubcommand(word, {3, argv, 3, out, err, std::nullopt}), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "talvena history: the history module has no subcommand frobnicate\n");
}

}  // namespace

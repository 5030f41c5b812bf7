// The parser under every command: what it takes from argv, and what it refuses.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {
namespace {

using Words = std::vector<std::string>;

// argv as main gets it: "talvena", then the words.
class Argv {
 public:
  explicit Argv(Words words) : words_(std::move(words)) {
    words_.insert(words_.begin(), "talvena");
    for (std::string& w : words_) pointers_.push_back(w.data());
    pointers_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(words_.size()); }
  char** argv() { return pointers_.data(); }
  // Whether `view` is all of one argv entry, its very bytes rather than a copy.
  bool Holds(std::string_view view) const {
    return std::any_of(words_.begin(), words_.end(),
                       [&](const std::string& w) { return w.data() == view.data() && w.size() == view.size(); });
  }

 private:
  Words words_;
  std::vector<char*> pointers_;
};

// A command with the shapes the real ones use: a flag, a value, repeated values, words.
struct Parsed {
  std::string problem;
  bool help = false;
  std::optional<std::string> format;
  std::vector<std::string> drives;
  std::vector<std::string> words;
};

Parsed ParseOf(Words args) {
  Argv argv(std::move(args));
  Parsed p;
  CommandLine line("talvena");
  line.Flag("-h,--help", p.help);
  line.Value("--format", p.format, "csv or text");
  line.Values("--drive", p.drives, "LETTER=DIR");
  line.Words(p.words);
  p.problem = line.Parse(argv.argc(), argv.argv(), 1);
  return p;
}

// The same command taking its words as views of argv, as the batch report does for a district's names.
struct ParsedViews {
  std::string problem;
  std::optional<std::string> format;
  Words words;
  bool allInArgv = true;
};

ParsedViews ViewsOf(Words args) {
  Argv argv(std::move(args));
  ParsedViews p;
  bool help = false;
  std::vector<std::string> drives;
  std::vector<std::string_view> views;
  CommandLine line("talvena");
  line.Flag("-h,--help", help);
  line.Value("--format", p.format, "csv or text");
  line.Values("--drive", drives, "LETTER=DIR");
  line.Words(views);
  p.problem = line.Parse(argv.argc(), argv.argv(), 1);
  for (const std::string_view v : views) {
    p.words.emplace_back(v);
    p.allInArgv = p.allInArgv && argv.Holds(v);
  }
  return p;
}

TEST(CommandLineParse, TakesValuesTheGnuWays) {
  const struct {
    Words args;
    std::optional<std::string> format;
    Words words;
  } cases[] = {
      {{"--format=text", "A.MAL"}, "text", {"A.MAL"}},
      {{"A.MAL", "--format", "text", "B.MAL"}, "text", {"A.MAL", "B.MAL"}},
      {{"--format=a=b"}, "a=b", {}},
      // The word after "--format" is its value, whatever it looks like.
      {{"--format", "--help"}, "--help", {}},
      // "--format=" has an empty value: the next word is no value.
      {{"--format=", "A.MAL"}, "", {"A.MAL"}},
      {{"--", "-A.MAL", "--format", "--"}, std::nullopt, {"-A.MAL", "--format", "--"}},
      {{"-", "--format=csv", "--", "--format=x"}, "csv", {"-", "--format=x"}},
      // Words keep their order around options, a lone "-" and "--" among them.
      {{"A.MAL", "-", "B.MAL", "--format", "csv", "C.MAL", "--", "-D.MAL", "E.MAL"},
       "csv",
       {"A.MAL", "-", "B.MAL", "C.MAL", "-D.MAL", "E.MAL"}},
      {{"--format", "A.MAL", "B.MAL"}, "A.MAL", {"B.MAL"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Parsed p = ParseOf(c.args);
    EXPECT_EQ(p.problem, "");
    EXPECT_EQ(p.format, c.format);
    EXPECT_EQ(p.words, c.words);
    EXPECT_FALSE(p.help);
    const ParsedViews v = ViewsOf(c.args);
    EXPECT_EQ(v.problem, "");
    EXPECT_EQ(v.format, c.format);
    EXPECT_EQ(v.words, c.words);
    EXPECT_TRUE(v.allInArgv) << "a word was copied";
  }
}

TEST(CommandLineParse, AFlagOrARepeatableValueMayComeAgain) {
  const Parsed p = ParseOf({"--drive", "C=/a", "-h", "--drive=D=/b", "--help", "--drive", "C=/c"});
  EXPECT_EQ(p.problem, "");
  EXPECT_TRUE(p.help);
  EXPECT_EQ(p.drives, (Words{"C=/a", "D=/b", "C=/c"}));
}

TEST(CommandLineParse, NamesTheWordItRefuses) {
  const struct {
    Words args;
    std::string problem;
  } cases[] = {
      {{"--verbose"}, "unknown option '--verbose'"},
      {{"--form=text"}, "unknown option '--form=text'"},
      {{"--formats", "text"}, "unknown option '--formats'"},
      {{"/format", "--Format", "text"}, "unknown option '--Format'"},
      {{"-hx"}, "unknown option '-x'"},
      {{"-9"}, "unknown option '-9'"},
      {{"A.MAL", "--format"}, "--format needs csv or text"},
      {{"--drive"}, "--drive needs LETTER=DIR"},
      {{"--format=csv", "A.MAL", "--format", "csv"}, "--format is given twice"},
      {{"--help=1"}, "--help takes no value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(ParseOf(c.args).problem, c.problem);
    EXPECT_EQ(ViewsOf(c.args).problem, c.problem);
  }
}

// A final flag ends the line: what came before it counts, what follows is not read.
TEST(CommandLineParse, AFinalFlagEndsTheLine) {
  const struct {
    Words args;
    std::string problem;
    std::optional<std::string> printer;
  } cases[] = {
      {{"--help", "--bogus", "--printer"}, "", std::nullopt},
      {{"--printer", "cups", "--help", "--printer", "lp"}, "", "cups"},
      {{"--bogus", "--help"}, "unknown option '--bogus'", std::nullopt},
      {{"--printer", "a", "--printer", "b", "--help"}, "--printer is given twice", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Argv argv(c.args);
    bool help = false;
    std::optional<std::string> printer;
    CommandLine line("talvena");
    line.Final("--help", help);
    line.Value("--printer", printer, "a printer");
    EXPECT_EQ(line.Parse(argv.argc(), argv.argv(), 1), c.problem);
    if (!c.problem.empty()) continue;
    EXPECT_TRUE(help);
    EXPECT_EQ(printer, c.printer);
  }
}

// The program's own line: a subcommand word stands first, and the rest is left to it.
TEST(CommandLineParse, ASubcommandStandsFirst) {
  const struct {
    Words args;
    std::string problem;
    bool report;
  } cases[] = {
      {{"report", "--verbose", "--printer", "--", "-x"}, "", true},
      {{"report"}, "", true},
      {{"--printer", "report"}, "", false},  // the printer's path, as the next word always is
      {{"--printer", "cups", "report", "A.MAL"}, "the subcommand report must come first", false},
      {{"--", "report"}, "unexpected argument 'report'", false},
      {{"reports"}, "unexpected argument 'reports'", false},
      {{"--bogus", "report"}, "unknown option '--bogus'", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Argv argv(c.args);
    std::optional<std::string> printer;
    bool report = false, import = false;
    CommandLine line("talvena");
    line.Value("--printer", printer, "a printer");
    line.Subcommand("report", report);
    line.Subcommand("import", import);
    EXPECT_EQ(line.Parse(argv.argc(), argv.argv(), 1), c.problem);
    EXPECT_EQ(report, c.report);
    EXPECT_FALSE(import);
  }
}

// A command whose options may come before its subcommand: where the subcommand's own words start,
// whatever form the options before it took.
TEST(CommandLineParse, OptionsMayStandBeforeASubcommandThatSaysWhereItIs) {
  const struct {
    Words args;
    std::string problem;
    std::optional<std::string> db;
    int at;  // argv index of the subcommand word; -1 for none
  } cases[] = {
      {{"add", "--db", "x", "A.MAL"}, "", std::nullopt, 1},
      {{"--db", "h.db", "add", "--class=", "A.MAL"}, "", "h.db", 3},
      {{"--db=h.db", "add", "--db=", "A.MAL"}, "", "h.db", 2},
      {{"--db=", "add"}, "", "", 2},
      {{"--db", "add"}, "", "add", -1},  // the value, as the next word always is
      {{"--db", "a", "--db", "b", "add"}, "--db is given twice", std::nullopt, -1},
      {{"--bogus", "add"}, "unknown option '--bogus'", std::nullopt, -1},
      {{"adds"}, "unexpected argument 'adds'", std::nullopt, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Argv argv(c.args);
    std::optional<std::string> db;
    bool add = false, list = false;
    CommandLine line("talvena history");
    line.Value("--db", db, "a database file");
    line.Subcommand("add", add);
    line.Subcommand("list", list);
    line.OptionsBeforeSubcommand();
    EXPECT_EQ(line.Parse(argv.argc(), argv.argv(), 1), c.problem);
    if (!c.problem.empty()) continue;
    EXPECT_EQ(db, c.db);
    EXPECT_EQ(line.SubcommandAt(), c.at);
    EXPECT_EQ(add, c.at >= 0);
    EXPECT_FALSE(list);
  }
}

// A choice takes one of its words, and its value; any other word, or none, is refused with the list.
TEST(CommandLineParse, AChoiceTakesOnlyItsWords) {
  enum class Layout { csv, text, html };
  constexpr Choice<Layout> kLayouts[] = {{"csv", Layout::csv}, {"text", Layout::text}, {"html", Layout::html}};
  const struct {
    Words args;
    std::string problem;
    std::optional<Layout> layout;
  } cases[] = {
      {{}, "", std::nullopt},
      {{"--format", "text"}, "", Layout::text},
      {{"--format=html", "A.MAL"}, "", Layout::html},
      {{"--format", "TEXT"}, "--format must be csv, text or html, not 'TEXT'", std::nullopt},
      {{"--format", "tex"}, "--format must be csv, text or html, not 'tex'", std::nullopt},
      {{"--format="}, "--format needs a value: csv, text or html", std::nullopt},
      {{"--format"}, "--format needs csv, text or html", std::nullopt},
      {{"--format", "csv", "--format", "csv"}, "--format is given twice", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Argv argv(c.args);
    std::optional<Layout> layout;
    std::vector<std::string> words;
    CommandLine line("talvena report");
    line.OneOf("--format", layout, kLayouts);
    line.Words(words);
    EXPECT_EQ(line.Parse(argv.argc(), argv.argv(), 1), c.problem);
    if (c.problem.empty()) {
      EXPECT_EQ(layout, c.layout);
    }
  }
}

// The help's option lines in the order declared, their texts in one column right of the widest
// name that fits; a longer name stands alone, and a text's further lines are indented under it.
TEST(CommandLineHelp, OptionLinesShareOneColumn) {
  enum class Sex { male, female };
  constexpr Choice<Sex> kSexes[] = {{"male", Sex::male, "boys"}, {"female", Sex::female, "girls"}};
  bool force = false, colours = false;
  std::optional<std::string> out;
  std::optional<Sex> sex;
  CommandLine line("talvena import");
  line.Flag("--force", force, {"--force", "replace FILE"});
  line.Value("--out", out, "a file name", {"--out FILE", "the file to write:\n.MAL or .FML"});
  line.OneOf("--sex", sex, kSexes);
  line.Flag("--keep-terminal-colours", colours, {"--keep-terminal-colours", "leave them"});
  line.Describe({"--", "the next word is a file"});
  bool hidden = false;
  line.Flag("--version", hidden);  // no line of its own
  EXPECT_EQ(line.OptionsHelp(),
            "  --force       replace FILE\n"
            "  --out FILE    the file to write:\n"
            "                .MAL or .FML\n"
            "  --sex male    boys\n"
            "  --sex female  girls\n"
            "  --keep-terminal-colours\n"
            "                leave them\n"
            "  --            the next word is a file\n");
}

}  // namespace
}  // namespace cli

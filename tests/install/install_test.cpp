// The program installed into a prefix of its own: where each file goes, the manual page as man
// shows it, the desktop entry, and the installed program finding its own directions when it is
// started from another directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Binary mode keeps line ends as they are, so two results can be compared byte for byte. A file
// that cannot be opened gives an empty string, not an error.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One installation serves the whole suite, so a test that changes an installed file changes it for
// the tests after it. The directions test rewrites tvhelp.txt, and EachFileGoesToItsPlace compares
// that file with its source, so the comparison has to come first.
class InstallTest : public testing::Test {
 protected:
  // The result is stored here and asserted in SetUp, before each test, so a failed install is
  // reported with the installer's own output rather than as a missing file somewhere later.
  static void SetUpTestSuite() {
    prefix_ = new TempDir;
    installed_ = Shell(Quote(TALVENA_CMAKE) + " --install " + Quote(TALVENA_BUILD_DIR) + " --prefix " +
                       Quote(prefix_->path().string()));
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(installed_.status, 0) << installed_.out; }
  static fs::path Prefix() { return prefix_->path(); }

  // A pointer, so the directory is made when the suite starts and released when it ends, not along
  // with the program's static objects.
  static TempDir* prefix_;
  static Result installed_;
};

TempDir* InstallTest::prefix_ = nullptr;
Result InstallTest::installed_;

TEST_F(InstallTest, EachFileGoesToItsPlace) {
  const fs::path bin = Prefix() / "bin" / "talvena";
  // Fatal, because the rest of the test reads this file's permissions and runs it.
  ASSERT_TRUE(fs::is_regular_file(bin));
  EXPECT_NE(fs::status(bin).permissions() & fs::perms::owner_exec, fs::perms::none);
  for (const char* text : {"tvhelp.txt", "help.txt"})
    EXPECT_EQ(Slurp(Prefix() / "share" / "talvena" / text), Slurp(fs::path(TALVENA_SHARE_DIR) / text)) << text;
  EXPECT_TRUE(fs::is_regular_file(Prefix() / "share" / "man" / "man1" / "talvena.1"));
  const Result version = Shell(Quote(bin.string()) + " --version");
  EXPECT_EQ(version.status, 0);
  // rfind from position 0 can match at the very start and nowhere else: the output must begin with
  // the name and a blank, and the version after it is left open.
  EXPECT_EQ(version.out.rfind("talvena ", 0), 0u) << version.out;
}

TEST_F(InstallTest, TheManualPageRenders) {
  if (Shell("command -v man").status != 0) GTEST_SKIP() << "man is not installed";
  const fs::path page = Prefix() / "share" / "man" / "man1" / "talvena.1";
  const Result r = Shell("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l " + Quote(page.string()) +
                         " 2>&1 | col -b");
  ASSERT_EQ(r.status, 0) << r.out;
  // groff says nothing about the page.
  const Result warnings = Shell("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l " + Quote(page.string()) + " 2>&1 >/dev/null");
  EXPECT_EQ(warnings.out, "");
  for (const char* heading : {"NAME", "SYNOPSIS", "OPTIONS", "KEYS", "THE REPORT COMMAND", "FILES", "EXIT STATUS",
                              "ENVIRONMENT", "EXAMPLES", "SEE ALSO", "SAFEGUARDS"})
    EXPECT_NE(r.out.find(std::string("\n") + heading + "\n"), std::string::npos) << heading << "\n" << r.out;
  for (const char* text : {"--printer PATH", "--drive LETTER=DIR", "Alt+1", "talvena report", "tvhelp.txt", "CUPS_SERVER",
                           "XDG_STATE_HOME", "lp(1)", "lpstat(1)", "cupsd(8)"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

// The options a --help text names: every "--name", and "--name value" where an option line
// gives a value in lower case ("--format html").
std::set<std::string> OptionsOf(const std::string& help) {
  std::set<std::string> found;
  // An option counts at the start of the text or after white space, a bracket or a bar, so
  // "[--format html]" gives "--format". The first group leaves the character before it out.
  static const std::regex name(R"((?:^|[\s\[(|])(--[a-z][a-z0-9-]*))");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), name); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1]);
  // Exactly one blank must stand between option and value: "  --format html" gives "--format
  // html", while "  --help   text" gives nothing here because of its wider gap, and "  --drive
  // LETTER=DIR" nothing because of its capitals.
  static const std::regex valued(R"(^ {2,}(--[a-z][a-z0-9-]*) ([a-z]+)(?: |$))");
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (std::smatch m; std::regex_search(line, m, valued)) found.insert(m[1].str() + " " + m[2].str());
  }
  return found;
}

// A new option that the manual page leaves out fails here.
TEST_F(InstallTest, TheManualPageNamesEveryOptionOfEveryHelp) {
  if (Shell("command -v man").status != 0) GTEST_SKIP() << "man is not installed";
  const fs::path page = Prefix() / "share" / "man" / "man1" / "talvena.1";
  const Result rendered = Shell("MANWIDTH=200 LC_ALL=C.UTF-8 man -l " + Quote(page.string()) + " 2>/dev/null | col -b");
  ASSERT_EQ(rendered.status, 0) << rendered.out;
  // A name broken over two lines by the page's filling, or hyphenated there, is still found.
  std::string text = std::regex_replace(rendered.out, std::regex("\xe2\x80\x90\n\\s*"), "");
  text = std::regex_replace(text, std::regex(R"(\s+)"), " ");
  const std::string bin = Quote((Prefix() / "bin" / "talvena").string());
  size_t checked = 0;
  for (const char* command : {"", " report", " import", " history", " history add", " history list", " history report",
                              " history students", " history export", " pages"}) {
    const Result help = Shell(bin + command + " --help 2>/dev/null");
    ASSERT_EQ(help.status, 0) << command;
    const std::set<std::string> options = OptionsOf(help.out);
    EXPECT_TRUE(options.contains("--help")) << "no options read from the help of talvena" << command;
    for (const std::string& option : options) {
      EXPECT_NE(text.find(option), std::string::npos) << "talvena" << command << ": " << option;
      ++checked;
    }
  }
  EXPECT_GE(checked, 20u) << "the help texts gave fewer options than they hold";
}

// Both entries installed side by side: the program in a terminal recording each save, and the
// class pages opened in the browser without one.
TEST_F(InstallTest, TheDesktopEntriesStartTheProgramAndThePages) {
  const struct {
    const char* file;
    std::vector<const char*> lines;
  } entries[] = {
      {"talvena.desktop",
       {"\nType=Application\n", "\nExec=talvena --home-class-folder --history\n", "\nTerminal=true\n",
        "\nName=Talvena\n", "\nIcon=talvena\n"}},
      {"talvena-pages.desktop",
       {"\nType=Application\n", "\nExec=talvena pages --home-class-folder --open\n", "\nTerminal=false\n",
        "\nName=Talvena class pages\n", "\nIcon=talvena\n"}},
  };
  for (const auto& e : entries) {
    const fs::path entryFile = Prefix() / "share" / "applications" / e.file;
    const std::string entry = Slurp(entryFile);
    EXPECT_EQ(entry, Slurp(fs::path(TALVENA_SHARE_DIR) / e.file)) << e.file;
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    // The class files go to a folder of their own, not the home directory a menu starts it in.
    for (const char* line : e.lines) EXPECT_NE(entry.find(line), std::string::npos) << e.file << ": " << line;
    const Result r = Shell("desktop-file-validate " + Quote(entryFile.string()));
    EXPECT_EQ(r.status, 0) << e.file << ": " << r.out;
    EXPECT_EQ(r.out, "") << e.file;
  }
}

TEST_F(InstallTest, TheIconIsInstalledWhereTheEntryFindsIt) {
  // The entry's Icon=talvena has neither path nor extension, so a desktop looks it up in the icon
  // theme directories; the file's base name has to be that same word.
  const fs::path icon = Prefix() / "share" / "icons" / "hicolor" / "scalable" / "apps" / "talvena.svg";
  ASSERT_TRUE(fs::is_regular_file(icon));
  EXPECT_EQ(Slurp(icon), Slurp(fs::path(TALVENA_SHARE_DIR) / "talvena.svg"));
  // A well-formed SVG document, which is all a desktop needs of a scalable icon.
  const Result root = Shell("xmllint --noout --xpath 'name(/*)' " + Quote(icon.string()));
  EXPECT_EQ(root.status, 0) << root.out;
  EXPECT_EQ(root.out, "svg\n");
}

// The README's install command strips the program: none of the build's debugging sections nor
// its symbol table, and it still runs.
TEST(StrippedInstall, TheInstalledProgramHasNoDebuggingSymbols) {
  TempDir prefix;
  const Result install = Shell(Quote(TALVENA_CMAKE) + " --install " + Quote(TALVENA_BUILD_DIR) + " --prefix " +
                               Quote(prefix.path().string()) + " --strip");
  ASSERT_EQ(install.status, 0) << install.out;
  const fs::path built = fs::path(TALVENA_BUILD_DIR) / "talvena", installed = prefix.path() / "bin" / "talvena";
  const Result builtSections = Shell("readelf -S --wide " + Quote(built.string()));
  const Result sections = Shell("readelf -S --wide " + Quote(installed.string()));
  ASSERT_EQ(sections.status, 0) << sections.out;
  // The build has them, so their absence is the strip's doing.
  EXPECT_NE(builtSections.out.find(".debug_info"), std::string::npos);
  EXPECT_EQ(sections.out.find(".debug_"), std::string::npos) << sections.out;
  EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << sections.out;
  EXPECT_LT(fs::file_size(installed), fs::file_size(built));
  const Result version = Shell(Quote(installed.string()) + " --version");
  EXPECT_EQ(version.status, 0) << version.out;
}

// A configure that finds everything says nothing is missing: no pkg-config "not found" for a
// package CMake then finds its own way.
TEST(Configure, AConfigureThatFindsEverythingWarnsOfNothing) {
  TempDir build;
  const Result configure = Shell(Quote(TALVENA_CMAKE) + " -S " + Quote(TALVENA_SOURCE_DIR) + " -B " +
                                 Quote(build.path().string()) +
                                 " -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVENA_BENCHMARKS=OFF");
  ASSERT_EQ(configure.status, 0) << configure.out;
  EXPECT_NE(configure.out.find("Found Cups"), std::string::npos) << configure.out;
  for (const char* warning : {"not found", "Package '", "CMake Warning"})
    EXPECT_EQ(configure.out.find(warning), std::string::npos) << warning << " in:\n" << configure.out;
}

TEST_F(InstallTest, DirectionsShowTheInstalledTextFromAnotherDirectory) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  // The program is started below with this TERM value, so the machine must know that terminal.
  if (Shell("infocmp tmux-256color").status != 0) GTEST_SKIP() << "no terminfo entry for tmux-256color";
  // Mark the installed copy, so nothing else could be what is shown.
  const fs::path text = Prefix() / "share" / "talvena" / "tvhelp.txt";
  std::string directions = Slurp(text);
  // The first line is replaced up to its newline, which stays, so the number of lines does not
  // change.
  directions.replace(0, directions.find('\n'), "   THE INSTALLED DIRECTIONS");
  // The unnamed stream is closed at the end of this statement, so the marked text is written out
  // before the program starts.
  std::ofstream(text, std::ios::binary | std::ios::trunc) << directions;

  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  const fs::path elsewhere = tmux.dir() / "classes";
  fs::create_directories(elsewhere);
  // The program starts in a new, empty directory, where a search relative to the working directory
  // would find no directions.
  tmux.Type("cd " + Quote(elsewhere.string()) + " && TERM=tmux-256color " +
            Quote((Prefix() / "bin" / "talvena").string()) + "; echo \"status=$?\"");
  // Each key is sent once the screen that takes it has appeared.
  ASSERT_TRUE(tmux.WaitForText("Press any key to continue...."));
  tmux.Literal("x");
  ASSERT_TRUE(tmux.WaitForText("M A I N   M E N U"));
  tmux.Literal("d");
  ASSERT_TRUE(tmux.WaitForText("THE INSTALLED DIRECTIONS"));
  EXPECT_TRUE(tmux.WaitForText("ESC TO END.       line# 20"));
  const auto rows = tmux.CaptureLines();
  // Fatal, so that rows[0] is not read from an empty capture.
  ASSERT_GE(rows.size(), 23u);
  EXPECT_EQ(RightTrimmed(rows[0]), "   THE INSTALLED DIRECTIONS");
  tmux.Keys("End");
  // After End the status line must show the last line's number, counted here as newlines: a text
  // of three ended lines would wait for "line# 3".
  EXPECT_TRUE(tmux.WaitForText("line# " + std::to_string(std::count(directions.begin(), directions.end(), '\n'))));
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitForText("M A I N   M E N U"));
  tmux.Literal("q");
  // The echo runs after the program has returned. The command as typed shows "status=$?", so it
  // cannot be mistaken for this text.
  EXPECT_TRUE(tmux.WaitForText("status=0"));
}

}  // namespace

// The libraries the dynamic section of `file` names.
std::set<std::string> NeededLibraries(const fs::path& file) {
  const Result r = Shell("readelf -d " + Quote(file.string()));
  EXPECT_EQ(r.status, 0) << r.out;
  std::set<std::string> needed;
  static const std::regex entry(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), entry); it != std::sregex_iterator(); ++it)
    needed.insert((*it)[1]);
  return needed;
}

bool NamesLibrary(const std::set<std::string>& needed, const std::string& stem) {
  return std::any_of(needed.begin(), needed.end(), [&](const std::string& n) { return n.starts_with(stem); });
}

// The dynamic symbols of `file` that nm lists with `which` (--defined-only, --undefined-only),
// without their versions.
std::set<std::string> DynamicSymbols(const std::string& file, const std::string& which) {
  const Result r = Shell("nm -D " + which + " " + Quote(file));
  EXPECT_EQ(r.status, 0) << r.out;
  std::set<std::string> names;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_last_of(' ') + 1;  // the name is the last field
    if (start < line.size()) names.insert(line.substr(start, line.find('@', start) - start));
  }
  return names;
}

// The maths library's functions `file` calls: those of its undefined symbols that the libm this
// test runs with defines.
std::set<std::string> MathsFunctionsCalled(const fs::path& file) {
  std::ifstream maps("/proc/self/maps");
  std::string libm;
  for (std::string line; std::getline(maps, line);)
    if (line.find("/libm.so") != std::string::npos) libm = line.substr(line.find('/'));
  EXPECT_FALSE(libm.empty()) << "no libm in this test";
  const std::set<std::string> defined = DynamicSymbols(libm, "--defined-only");
  std::set<std::string> called;
  for (const std::string& name : DynamicSymbols(file.string(), "--undefined-only"))
    if (defined.contains(name)) called.insert(name);
  return called;
}

// The program starts without SQLite, libcrypto and libm; the history module beside it in the
// library directory has the first two and is found from wherever the program is started.
TEST_F(InstallTest, TheHistoryIsAModuleTheInstalledProgramFinds) {
  const fs::path bin = Prefix() / "bin" / "talvena";
  const std::set<std::string> program = NeededLibraries(bin);
  ASSERT_TRUE(NamesLibrary(program, "libc.so")) << "no libraries read from the program";
  EXPECT_FALSE(NamesLibrary(program, "libsqlite3")) << "the program links SQLite";
  EXPECT_FALSE(NamesLibrary(program, "libcrypto")) << "the program links libcrypto";
  // Nor libm: the formats do their own exact arithmetic (format/exact_double.h). Unoptimised, the
  // compiler calls the few functions it otherwise writes inline.
  const std::set<std::string> maths = MathsFunctionsCalled(bin);
#if TALVENA_WITHOUT_LIBM
  EXPECT_FALSE(NamesLibrary(program, "libm.so")) << "the program links libm";
  EXPECT_TRUE(maths.empty()) << "the program calls " << *maths.begin();
#else
  for (const std::string& name : maths)
    EXPECT_TRUE(name == "floor" || name == "ceil" || name == "trunc" || name == "copysign") << name;
#endif

  fs::path module;
  for (const auto& e : fs::recursive_directory_iterator(Prefix()))
    if (e.path().filename() == "talvena-history.so") module = e.path();
  ASSERT_FALSE(module.empty()) << "the history module is not installed";
  EXPECT_EQ(module.parent_path().filename(), "talvena");
  EXPECT_EQ(fs::relative(module, Prefix()).begin()->string().rfind("lib", 0), 0u) << module;
  const std::set<std::string> history = NeededLibraries(module);
  EXPECT_TRUE(NamesLibrary(history, "libsqlite3"));
  EXPECT_TRUE(NamesLibrary(history, "libcrypto"));

  TempDir work;
  std::ofstream(work.path() / "PE4.MAL", std::ios::binary)
      << "\"SMITH - JOHN\",32.5,15.25,70\r\n\"DOE - JIM\",30,14.5,68.25\r\n";
  const std::string db = Quote((work.path() / "new.db").string());
  const std::string run = "cd " + Quote(work.path().string()) + " && " + Quote(bin.string()) + " history --db " + db;
  const Result added = Shell(run + " add PE4.MAL --date 2026-03-01");
  ASSERT_EQ(added.status, 0) << added.out;
  const Result listed = Shell(run + " list");
  EXPECT_EQ(listed.status, 0) << listed.out;
  EXPECT_EQ(listed.out, "class\tsex\tdate\tstudents\n\"PE4\"\tmale\t2026-03-01\t2\n");
}

// A copy of the program without its library directory says what is missing, and fails.
TEST_F(InstallTest, WithoutItsModuleTheHistorySaysSo) {
  TempDir alone;
  fs::copy_file(Prefix() / "bin" / "talvena", alone.path() / "talvena");
  fs::permissions(alone.path() / "talvena", fs::perms::owner_all);
  const std::string bin = Quote((alone.path() / "talvena").string());
  const Result history = Shell(bin + " history --db " + Quote((alone.path() / "h.db").string()) + " list");
  EXPECT_EQ(history.status, 1) << history.out;
  EXPECT_NE(history.out.find("talvena history: the history module talvena-history.so is not installed"),
            std::string::npos)
      << history.out;
  // The rest of the program needs no module, nor do the usage and the history group's own answers.
  const std::string installed = Quote((Prefix() / "bin" / "talvena").string());
  for (const char* args : {"report --help", "--help", "history --help", "history --version", "history"}) {
    SCOPED_TRACE(args);
    const Result without = Shell(bin + " " + args + " 2>&1");
    const Result with = Shell(installed + " " + args + " 2>&1");
    EXPECT_NE(without.out.find("talvena"), std::string::npos) << without.out;
    EXPECT_EQ(without.status, with.status);
    EXPECT_EQ(without.out, with.out);
  }
}

// The installed program answers every help and --version as the built one does, the history
// subcommands' through the installed module.
TEST_F(InstallTest, TheInstalledProgramAnswersAsTheBuiltOne) {
  const std::string installed = Quote((Prefix() / "bin" / "talvena").string());
  const std::string built = Quote((fs::path(TALVENA_BUILD_DIR) / "talvena").string());
  for (const char* args : {"--help", "--version", "history --help", "history add --help", "history list --help",
                           "history report --help", "history students --help", "history export --help",
                           "history remove --help", "history rename --help", "history add --version"}) {
    SCOPED_TRACE(args);
    const Result mine = Shell("cd / && " + installed + " " + args + " 2>&1");
    const Result reference = Shell(built + " " + args + " 2>&1");
    EXPECT_EQ(mine.status, 0) << mine.out;
    EXPECT_TRUE(mine.out.starts_with("usage: talvena") || mine.out.starts_with("talvena ")) << mine.out;
    EXPECT_EQ(mine.out, reference.out);
  }
}

// The real program in a terminal: title screen, main menu, and a quit that gives the terminal back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/tmux.h"

namespace {

using namespace testing_support;

// The pane's glyphs of one row, one string per column.
std::vector<std::string> Glyphs(const std::string& row) {
  std::vector<std::string> g;
  for (const PaneCell& c : ParseColouredLine(row)) g.push_back(c.glyph);
  return g;
}

std::string Columns(const std::vector<std::string>& glyphs, size_t first, size_t count) {
  std::string s;
  for (size_t i = first - 1; i < first - 1 + count && i < glyphs.size(); ++i) s += glyphs[i];
  return s;
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    if (Shell("infocmp tmux-256color").status != 0) GTEST_SKIP() << "no terminfo entry for tmux-256color";
  }
};

TEST_F(ProgramTest, TitleMainMenuAndQuit) {
  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  const auto before = tmux.dir() / "before";
  const auto after = tmux.dir() / "after";
  const std::string script = "cd " + Quote(tmux.dir().string()) + "; stty -g > before; TERM=tmux-256color " +
                             Quote(TALVENA_BINARY) + "; echo \"program status=$?\"; stty -g > after; " +
                             "cmp -s before after && echo \"stty-same\" || echo \"stty-changed\"";
  tmux.Type("clear; sh -c " + Quote(script));

  ASSERT_TRUE(tmux.WaitForText("Press any key to continue...."));
  {
    const auto rows = tmux.ColouredLines();
    ASSERT_GE(rows.size(), 25u);
    const auto top = Glyphs(rows[4]);
    ASSERT_GE(top.size(), 77u);
    EXPECT_EQ(top[0], "╔");
    EXPECT_EQ(top[1], "═");
    EXPECT_EQ(top[76], "╗");
    const auto title = Glyphs(rows[5]);
    EXPECT_EQ(title[0], "║");
    EXPECT_EQ(Columns(title, 17, 13), "T A L V E N A");
    const auto bottom = Glyphs(rows[17]);
    EXPECT_EQ(bottom[0], "╚");
    EXPECT_EQ(bottom[76], "╝");
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  }

  tmux.Literal("x");
  ASSERT_TRUE(tmux.WaitForText("M A I N   M E N U"));
  {
    const auto rows = tmux.ColouredLines();
    ASSERT_GE(rows.size(), 25u);
    const auto cells9 = ParseColouredLine(rows[8]);
    const auto row9 = Glyphs(rows[8]);
    ASSERT_GE(row9.size(), 67u);
    EXPECT_EQ(row9[14], "╔");
    EXPECT_EQ(row9[66], "╗");
    EXPECT_EQ(Columns(row9, 31, 20), " M A I N   M E N U  ");
    EXPECT_EQ(cells9[14].fg, 2);  // green frame
    const auto row16 = Glyphs(rows[15]);
    EXPECT_EQ(row16[14], "╚");
    EXPECT_EQ(row16[66], "╝");
    EXPECT_EQ(Columns(row16, 20, 43), "Select a <Character> or use the ↑ ↓ ◄─┘keys");
    const auto cells10 = ParseColouredLine(rows[9]);
    ASSERT_GE(cells10.size(), 67u);
    EXPECT_EQ(cells10[14].glyph, "║");
    EXPECT_EQ(Columns(Glyphs(rows[9]), 17, 49), "                     Male                        ");
    EXPECT_EQ(cells10[20].fg, 10);  // the highlight bar, light green on black
    EXPECT_EQ(cells10[20].bg, 0);
    const auto cells11 = ParseColouredLine(rows[10]);
    EXPECT_EQ(cells11[20].fg, 0);  // black on light grey
    EXPECT_EQ(cells11[20].bg, 7);
    EXPECT_EQ(Columns(Glyphs(rows[19]), 17, 24), "     MALE   FILE ==>    ");
  }

  tmux.Literal("q");
  ASSERT_TRUE(tmux.WaitForText("stty-"));
  const std::string shown = tmux.Capture();
  EXPECT_NE(shown.find("program status=0"), std::string::npos) << shown;
  EXPECT_NE(shown.find("stty-same"), std::string::npos) << shown;
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(shown.find("M A I N"), std::string::npos) << shown;
}

// Without --printer, start-up asks CUPS nothing: at the main menu libcups is not even loaded (the
// default destination is looked up when a printout starts).
TEST_F(ProgramTest, StartingLoadsNoPrintingLibrary) {
  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  const std::string dir = tmux.dir().string();
  tmux.Type("clear; cd " + Quote(dir) + "; sh -c 'echo $$ > pid; TERM=tmux-256color exec " + Quote(TALVENA_BINARY) +
            "'");
  ASSERT_TRUE(tmux.Play({"~Press any key to continue....", "x", "~M A I N   M E N U"}));
  const Result pid = Shell("cat " + Quote(dir + "/pid"));
  ASSERT_EQ(pid.status, 0);
  const Result maps = Shell("cat /proc/$(cat " + Quote(dir + "/pid") + ")/maps");
  ASSERT_EQ(maps.status, 0);
  ASSERT_NE(maps.out.find("talvena"), std::string::npos) << "not the program's maps";
  EXPECT_EQ(maps.out.find("libcups"), std::string::npos) << "libcups loaded at start-up";
  EXPECT_EQ(maps.out.find("libasound"), std::string::npos) << "the sound library loaded at start-up";
  tmux.Literal("q");
}

// The error screen's tune opens the sound library (which fails where there is no sound card);
// what the library kept must be given back, or a sanitized build ends with a leak report.
TEST_F(ProgramTest, AnErrorScreensTuneLeavesNothingBehindAtQuit) {
  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  const std::string script = "cd " + Quote(tmux.dir().string()) + "; TERM=tmux-256color " + Quote(TALVENA_BINARY) +
                             " 2> err; echo \"program status=$?\"; cat err";
  tmux.Type("clear; sh -c " + Quote(script));
  // Loading with no class file in the directory: FILE NOT FOUND, with its tune.
  ASSERT_TRUE(tmux.Play({"~Press any key to continue....", "x", "~M A I N   M E N U", "m", "~M A L E   M E N U", "2",
                         "~FILE NOT FOUND", "~M A L E   M E N U", "<Escape>", "~M A I N   M E N U", "q",
                         "~program status="}));
  const std::string shown = tmux.Capture();
  EXPECT_NE(shown.find("program status=0"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("LeakSanitizer"), std::string::npos) << shown;
}

// From the title screen: the male roster, one student typed in and confirmed, the entry screen
// waiting for the next. False (the failure already reported) when a screen did not come.
bool EnterOneStudent(const Tmux& tmux) {
  return tmux.Play({"x", "~M A I N   M E N U", "m", "~M A L E   M E N U", "1", "~MALE NAME (Last - First NO Commas)",
                    "smith john", "<Enter>", "32.5", "<Enter>", "15.25", "<Enter>", "70", "<Enter>",
                    "~Is this O.K (Y/N)", "y", "~ 2 MALE NAME"});
}

// Told to end (a closed terminal, a shutdown, Ctrl+C) while a student has just been entered, the
// program gives the terminal back and keeps the unsaved class in a recovery file.
struct Ending {
  const char* name;
  const char* signal;
  const char* then;    // a second signal sent right after the first (as at logout), or none
  const char* status;  // as the shell reports it: the first signal's
  // Sent together, the two may be pending at once, and the kernel hands the lower number over
  // first: then the status may be that of the second.
  const char* alsoStatus;
};

class EndingTest : public ProgramTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, AnUnsavedRosterIsKeptInARecoveryFile) {
  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  const std::string dir = tmux.dir().string();
  const std::string script = "cd " + Quote(dir) + "; stty -g > before; sh -c 'echo $$ > pid; TERM=tmux-256color exec " +
                             Quote(TALVENA_BINARY) + " 2> err'; echo \"program status=$?\"; stty -g > after; " +
                             "cmp -s before after && echo stty-same || echo stty-changed";
  tmux.Type("clear; sh -c " + Quote(script));
  ASSERT_TRUE(tmux.WaitForText("Press any key to continue...."));
  ASSERT_TRUE(EnterOneStudent(tmux));
  const Result pid = Shell("cat " + Quote(dir + "/pid"));
  ASSERT_EQ(pid.status, 0);
  const std::string number = pid.out.substr(0, pid.out.find('\n'));
  std::string kill = std::string("kill -") + GetParam().signal + " " + number;
  if (GetParam().then) kill += "; kill -" + std::string(GetParam().then) + " " + number;
  ASSERT_EQ(Shell(kill).status, 0);
  ASSERT_TRUE(tmux.WaitForText("stty-"));
  const std::string shown = tmux.Capture();
  EXPECT_NE(shown.find("stty-same"), std::string::npos) << shown;
  const auto ended = [&](const char* status) {
    return status && shown.find(std::string("program status=") + status + "\n") != std::string::npos;
  };
  EXPECT_TRUE(ended(GetParam().status) || ended(GetParam().alsoStatus)) << shown;
  EXPECT_EQ(Shell("cat " + Quote(dir + "/RECOVER1.MAL")).out, "\"SMITH JOHN     \",32.5,15.25,70\r\n");
  EXPECT_EQ(Shell("cat " + Quote(dir + "/err")).out,
            "talvena: the male roster (1 student, not saved) was written to C:\\RECOVER1.MAL\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingTest,
                         ::testing::Values(Ending{"Hangup", "HUP", nullptr, "129", nullptr},
                                           Ending{"Terminate", "TERM", nullptr, "143", nullptr},
                                           Ending{"Interrupt", "INT", nullptr, "130", nullptr},
                                           Ending{"TerminateThenHangup", "TERM", "HUP", "143", "129"},
                                           Ending{"HangupThenTerminate", "HUP", "TERM", "129", nullptr},
                                           Ending{"InterruptThenTerminate", "INT", "TERM", "130", nullptr}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The way a teacher loses the window: talvena started from an interactive shell, the terminal
// closed under both. The end of input reaches the program before the shell passes the hangup on.
struct Closing {
  const char* name;
  const char* redirect;  // where the program's standard error goes
};

class ClosedWindowTest : public ProgramTest, public ::testing::WithParamInterface<Closing> {};

// Polls for a condition until a deadline; true when it held in time.
bool Eventually(const std::function<bool()>& test, std::chrono::milliseconds limit = 15s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (test()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return test();
}

TEST_P(ClosedWindowTest, KeepsTheUnsavedRosterInARecoveryFile) {
  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  const std::string dir = tmux.dir().string();
  const std::string recovered = dir + "/RECOVER1.MAL";
  tmux.Type("cd " + Quote(dir) + " && HISTFILE= exec bash --norc --noprofile -i");
  tmux.Type("clear; echo $$ > shell.pid; TERM=tmux-256color " + Quote(TALVENA_BINARY) + " " + GetParam().redirect +
            "; echo program-ended");
  ASSERT_TRUE(tmux.WaitForText("Press any key to continue...."));
  std::string pid = Shell("pgrep -P $(cat " + Quote(dir + "/shell.pid") + ") -x talvena").out;
  while (!pid.empty() && pid.back() == '\n') pid.pop_back();
  ASSERT_FALSE(pid.empty()) << "the program is not the shell's child";
  ASSERT_TRUE(EnterOneStudent(tmux));

  ASSERT_EQ(tmux.Do("kill-server").status, 0);
  const auto read = [&] { return Shell("cat " + Quote(recovered)).out; };
  EXPECT_TRUE(Eventually([&] { return read() == "\"SMITH JOHN     \",32.5,15.25,70\r\n"; }))
      << "RECOVER1.MAL holds: " << read();
  EXPECT_TRUE(Eventually([&] { return Shell("kill -0 " + pid).status != 0; })) << "the program did not end";
  if (std::string(GetParam().redirect).find("err") != std::string::npos) {
    EXPECT_EQ(Shell("cat " + Quote(dir + "/err")).out,
              "talvena: the male roster (1 student, not saved) was written to C:\\RECOVER1.MAL\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Window, ClosedWindowTest,
                         ::testing::Values(Closing{"MessagesOnTheDeadTerminal", ""},
                                           Closing{"MessagesToAFile", "2> err"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A print that fails shows only the dialog; why it failed goes to stderr when that is redirected,
// else (stderr is the screen) to talvena.log in the state directory.
struct PrinterLogPlace {
  const char* name;
  const char* redirect;  // where the program's standard error goes
  const char* logFile;   // where the line is looked for, below the test's directory
};

class PrinterLogTest : public ProgramTest, public ::testing::WithParamInterface<PrinterLogPlace> {};

TEST_P(PrinterLogTest, ANotReadyPrinterLogsWhyAndTheScreenShowsOnlyTheDialog) {
  Tmux tmux(80, 25);
  ASSERT_TRUE(tmux.started());
  const std::string dir = tmux.dir().string();
  ASSERT_EQ(Shell("cd " + Quote(dir) + " && mkdir class && printf '\"SMITH JOHN     \",32.5,15.25,70\\r\\n' > PE4.MAL").status, 0);
  const std::string printer = dir + "/class/lpt1";
  tmux.Type("clear; cd " + Quote(dir) + "; XDG_STATE_HOME=" + Quote(dir + "/state") +
            " TERM=tmux-256color " +
            Quote(TALVENA_BINARY) + " --printer " + Quote(printer) + " " + GetParam().redirect +
            "; echo program-ended");
  ASSERT_TRUE(tmux.WaitForText("Press any key to continue...."));
  ASSERT_EQ(Shell("rm -r " + Quote(dir + "/class")).status, 0);  // the printer's directory goes
  ASSERT_TRUE(tmux.Play({"x", "~M A I N   M E N U", "m", "~M A L E   M E N U", "4", "~Printer Menu", "1",
                         "~WHICH FILE TO LOAD", "PE4", "<Enter>", "~(R)etry or (A)bort"}));
  const std::string shown = tmux.Capture();
  EXPECT_NE(shown.find("PRINTER NOT READY"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("talvena:"), std::string::npos) << "the log line reached the screen:\n" << shown;
  ASSERT_TRUE(tmux.Play({"a", "~M A I N   M E N U", "q", "~program-ended"}));

  const std::string log = Shell("cat " + Quote(dir + "/" + GetParam().logFile)).out;
  const std::string line = " talvena: printer not ready: cannot open " + printer + ": No such file or directory\n";
  ASSERT_GT(log.size(), line.size()) << GetParam().logFile << " holds: " << log;
  EXPECT_EQ(log.substr(log.size() - line.size()), line) << log;
  EXPECT_EQ(log.find('\n'), log.size() - 1) << "more than one line for one failure: " << log;
  const std::string other = std::string(GetParam().logFile) == "err" ? "state/talvena/talvena.log" : "err";
  EXPECT_NE(Shell("test -e " + Quote(dir + "/" + other)).status, 0) << other << " was written too";
}

INSTANTIATE_TEST_SUITE_P(Places, PrinterLogTest,
                         ::testing::Values(PrinterLogPlace{"StderrToAFile", "2> err", "err"},
                                           PrinterLogPlace{"StderrOnTheTerminal", "", "state/talvena/talvena.log"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace

// Started from a desktop menu the program is in the home directory: the start option gives the
// classes a folder of their own there as drive C:, unless a drive C: is given.
TEST_F(ProgramTest, TheHomeClassFolderIsMadeAndIsDriveC) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    bool folderThere;     // ~/Talvena made before the start (mode 0750, holding a class)
    const char* drive;    // an explicit --drive C=, below the test's directory, or none
    const char* landsIn;  // where the recovery file must go, below the test's directory
  };
  const Case cases[] = {
      {"missing", false, nullptr, "home/Talvena"},
      {"there", true, nullptr, "home/Talvena"},
      {"drive C given", false, "other", "other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tmux tmux(80, 25);
    ASSERT_TRUE(tmux.started());
    const fs::path dir = tmux.dir();
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "start");
    fs::create_directories(dir / "other");
    if (c.folderThere) {
      fs::create_directories(dir / "home/Talvena");
      fs::permissions(dir / "home/Talvena", fs::perms(0750));
      std::ofstream(dir / "home/Talvena/PE4.MAL") << "\"A\",30,14,70\r\n";
    }
    std::string args = " --home-class-folder";
    if (c.drive) args += " --drive C=" + Quote((dir / c.drive).string());
    const std::string script = "cd " + Quote((dir / "start").string()) + "; umask 022; sh -c 'echo $$ > ../pid; HOME=" +
                               Quote((dir / "home").string()) + " TERM=tmux-256color exec " + Quote(TALVENA_BINARY) +
                               args + " 2> ../err'; echo program-ended";
    tmux.Type("clear; sh -c " + Quote(script));
    ASSERT_TRUE(tmux.WaitForText("Press any key to continue...."));
    ASSERT_TRUE(EnterOneStudent(tmux));
    ASSERT_EQ(Shell("kill -HUP $(cat " + Quote((dir / "pid").string()) + ")").status, 0);
    ASSERT_TRUE(tmux.WaitForText("program-ended"));

    EXPECT_EQ(Shell("cat " + Quote((dir / c.landsIn / "RECOVER1.MAL").string())).out,
              "\"SMITH JOHN     \",32.5,15.25,70\r\n");
    EXPECT_FALSE(fs::exists(dir / "start/RECOVER1.MAL"));
    EXPECT_EQ(fs::exists(dir / "home/Talvena"), c.drive == nullptr);
    if (c.drive) continue;
    const auto mode = fs::status(dir / "home/Talvena").permissions();
    // Made for the user alone under the umask 022; one that was there is left as it was.
    EXPECT_EQ(mode, c.folderThere ? fs::perms(0750) : fs::perms::owner_all);
    if (c.folderThere) {
      EXPECT_EQ(Shell("cat " + Quote((dir / "home/Talvena/PE4.MAL").string())).out, "\"A\",30,14,70\r\n");
    }
  }
}

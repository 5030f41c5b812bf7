// talvena: body composition of a PE class from tape measurements.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "console/console.h"
#include "console/devices/cups_printer.h"
#include "console/devices/disk.h"
#include "console/devices/printer.h"
#include "console/devices/printer_log.h"
#include "console/devices/state_dir.h"
#include "console/terminal/terminal.h"
#include "cli/command.h"
#include "cli/command_line.h"
#include "cli/history_declared.h"
#include "cli/import.h"
#include "cli/pages.h"
#include "cli/report.h"
#include "flow/recorder.h"
#include "flow/recording_crossing.h"
#include "shell/app.h"
#include "shell/recovery.h"
#include "console/terminal/signals.h"
#include "shell/title_screen.h"
#include "ui/windows.h"

namespace {

// The subcommands: each one's declaration (its word and usage forms) and what runs it, with
// argv as main has it.
struct Subcommand {
  const cli::Command& (*declared)();
  int (*run)(int argc, char** argv, std::ostream& out, std::ostream& err);
};
constexpr Subcommand kSubcommands[] = {
    {cli::ReportCommand, cli::RunReportCommand},
    {cli::ImportCommand, cli::RunImportCommand},
    {cli::HistoryCommand, cli::RunHistoryInModule},
    {cli::PagesCommand, cli::RunPagesCommand},
};

struct Options {
  bool help = false;
  bool version = false;
  bool homeClassFolder = false;
  bool keepTerminalColours = false;
  bool history = false;
  std::optional<std::string> printer;
  std::vector<std::string> drives;
  std::array<bool, std::size(kSubcommands)> chosen{};
};

void DeclareOptions(cli::CommandLine& line, Options& o) {
  line.Value("--printer", o.printer, "cups, cups:QUEUE or a path",
             {"--printer cups", "print reports on the CUPS default printer, one job per report"});
  line.Describe({"--printer cups:QUEUE", "print reports on the CUPS queue QUEUE"});
  line.Describe({"--printer PATH",
                 "print reports to PATH as they are (a file, or a printer device such\n"
                 "as /dev/usb/lp0; ./cups for a file called cups);\n"
                 "without --printer, the CUPS default printer if there is one, else\n"
                 "printing reports the printer as not ready"});
  line.Values("--drive", o.drives, "LETTER=DIR",
              {"--drive LETTER=DIR", "use DIR as drive LETTER (C: is the current directory unless given)"});
  line.Flag("--home-class-folder", o.homeClassFolder,
            {"--home-class-folder", "use ~/Talvena as drive C: (made if missing; --drive C=DIR wins)"});
  line.Flag("--keep-terminal-colours", o.keepTerminalColours,
            {"--keep-terminal-colours",
             "leave the terminal's 16 colours as they are (the program sets the\n"
             "PC's own while it runs, where the terminal takes them)"});
  line.Flag("--history", o.history,
            {"--history",
             "record each save in the history (as talvena history finds it), as\n"
             "measured on the day of the save"});
  line.Final("-h,--help", o.help, {"--help", "this text"});
  line.Final("--version", o.version, {"--version", "the version"});
  for (size_t i = 0; i < std::size(kSubcommands); ++i)
    line.Subcommand(std::string(kSubcommands[i].declared().word), o.chosen[i]);
}

// The program's usage: its own form, then each subcommand's forms (a group's as its words).
std::string Usage(const cli::CommandLine& line) {
  std::string text = "usage: talvena [--printer cups|cups:QUEUE|PATH] [--drive LETTER=DIR]...\n";
  for (const Subcommand& sub : kSubcommands) {
    const cli::Command& command = sub.declared();
    const std::string name = "talvena " + std::string(command.word);
    const std::string see = "   (see " + name + " --help)\n";
    if (!command.subs.empty()) {
      text += "       " + name + " " + cli::SubcommandForm(command) + see;
      continue;
    }
    std::string forms = cli::UsageLines(command, name, "       ");
    forms.insert(forms.find('\n'), see.substr(0, see.size() - 1));
    text += forms;
  }
  return text + "\nRuns the body-composition program on this terminal (80x25 or larger).\n" + line.OptionsHelp();
}

// The help texts that come with the program: beside the binary in a build tree, in the data
// directory (TALVENA_HELP_RELDIR from the binary's directory) once installed.
std::vector<std::filesystem::path> HelpDirectories(const char* argv0) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  const std::filesystem::path dir = exe.parent_path();
  return {dir, (dir / TALVENA_HELP_RELDIR).lexically_normal()};
}

// What --printer names, or nullopt for the default; a usage error for a text that names no printer.
int TakePrinter(const cli::CommandLine& line, const Options& o, std::optional<console::PrinterChoice>& choice) {
  if (!o.printer) return 0;
  std::string refused;
  choice = console::ParsePrinterOption(*o.printer, refused);
  if (!choice) return line.Refuse(std::cerr, refused);
  if (choice->kind != console::PrinterChoice::Kind::path) return 0;
  // A printer path that can never work is refused at once.
  if (const std::string problem = console::PrinterPathProblem(choice->name); !problem.empty())
    return line.Refuse(std::cerr, "--printer " + choice->name + ": " + problem);
  return 0;
}

// Each --drive LETTER=DIR; a later one for the same letter wins.
int TakeDrives(const cli::CommandLine& line, const Options& o, std::map<char, std::filesystem::path>& drives) {
  for (const std::string& text : o.drives) {
    const auto drive = console::ParseDriveOption(text);
    if (!drive) return line.Refuse(std::cerr, "--drive wants LETTER=DIR, not '" + text + "'");
    drives[drive->first] = drive->second;
  }
  return 0;
}

// ~/Talvena, made if missing, for a start from a desktop menu: there the program would start in
// the home directory and an Exec line expands no "~". Empty with `problem` set when it cannot be had.
std::filesystem::path HomeClassFolder(std::string& problem) {
  namespace fs = std::filesystem;
  const char* home = std::getenv("HOME");
  if (!home || *home == '\0') {
    problem = "--home-class-folder: HOME is not set";
    return {};
  }
  const fs::path folder = fs::path(home) / "Talvena";
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return folder;
  // Rosters hold minors' measurements: a folder the program makes is for the user alone.
  if (::mkdir(folder.c_str(), 0700) == 0) return folder;
  problem = "--home-class-folder: cannot make " + folder.string() + ": " + std::error_code(errno, std::generic_category()).message();
  return {};
}

// Where printer failures are logged while stderr is the program's own terminal.
std::optional<std::filesystem::path> PrinterLogDirectory() {
  const auto dirs = console::StateDirectories([](const char* name) { return std::getenv(name); });
  if (dirs.empty()) return std::nullopt;
  return dirs.front();
}

}  // namespace

namespace {

// Each save handed to the history module, opened at the first save. Whatever fails is a line of
// talvena.log: the screens and the roster file never wait for it.
class ModuleRecorder : public flow::Recorder {
 public:
  explicit ModuleRecorder(std::optional<std::filesystem::path> stateDir) : stateDir_(std::move(stateDir)) {}
  void Saved(const flow::Recording& recording) override { Record(recording, 0); }
  void Pending(const flow::Recording& recording) override { Record(recording, 1); }

 private:
  void Record(const flow::Recording& recording, int pending) {
    if (!stateDir_) return;  // no place for the log nor the pending file: nothing to keep them in
    std::string problem;
    const console::HistoryModule* module = console::OpenHistoryModule(problem);
    if (!module) {
      console::AppendToLog(*stateDir_, std::time(nullptr),
                           "history: " + recording.className + ": not recorded: " + problem);
      return;
    }
    const flow::FlatRecording flat(recording, cli::HistoryPath(std::nullopt), stateDir_->string());
    module->record(&flat.c(), pending);
  }
  std::optional<std::filesystem::path> stateDir_;
};

// The program on the terminal until Quit: its message when it could not go on, else empty.
std::string RunOnTerminal(const char* argv0, const std::map<char, std::filesystem::path>& drives,
                          console::PrinterPort& port, const console::TerminalOptions& terminal,
                          flow::Recorder* recorder) {
  std::string fatal;
  try {
    console::Disk disk(drives);
    disk.SetHelpDirectoriesLater([argv0] { return HelpDirectories(argv0); });
    console::TerminalHost host(terminal);
    console::Console con(host, disk, port);
    shell::App app(con);
    app.state().recorder = recorder;
    // Ending on Ctrl+C, a closed terminal or a shutdown keeps unsaved rosters in recovery files.
    console::SetEndingHook([&disk, &app](int) {
      const auto fallbacks = shell::RecoveryFallbacks([](const char* name) { return std::getenv(name); });
      for (const std::string& line : shell::WriteRecoveryFiles(disk, app.state(), fallbacks))
        console::TellOnStandardError("talvena: " + line + "\n");
    });
    struct HookOff {
      ~HookOff() { console::SetEndingHook(nullptr); }
    } hookOff;
    try {
      app.Run();
    } catch (const ui::FatalWindowError& e) {
      // The message is on the screen; give the user a moment to read it before the terminal goes.
      fatal = e.what();
      console::DispatchHold hold(con.keys());
      con.clock().Pause(3);
    }
  } catch (const std::exception& e) {
    if (fatal.empty()) fatal = e.what();
  }
  return fatal;
}

// The command line read into `options`: -1 to go on to the terminal, else the exit status (a
// subcommand's, a usage error's, --help's or --version's).
int ReadCommandLine(int argc, char** argv, Options& options, std::optional<console::PrinterChoice>& printerChoice,
                    std::map<char, std::filesystem::path>& drives) {
  cli::CommandLine commandLine("talvena");
  DeclareOptions(commandLine, options);
  if (const std::string problem = commandLine.Parse(argc, argv, 1); !problem.empty())
    return commandLine.Refuse(std::cerr, problem);
  for (size_t i = 0; i < std::size(kSubcommands); ++i) {
    if (options.chosen[i]) return kSubcommands[i].run(argc, argv, std::cout, std::cerr);
  }
  if (const int status = TakePrinter(commandLine, options, printerChoice); status != 0) return status;
  if (const int status = TakeDrives(commandLine, options, drives); status != 0) return status;
  if (options.help || options.version) {
    std::cout << (options.help ? Usage(commandLine) : cli::VersionLine());
    return cli::Delivered(std::cout, std::cerr, "talvena", "cannot write to standard output", 0);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::optional<console::PrinterChoice> printerChoice;
  std::map<char, std::filesystem::path> drives;
  // Without arguments there is nothing to read: the command line and the subcommands'
  // declarations are not even built, which the start to the first screen would pay for.
  if (argc > 1) {
    if (const int status = ReadCommandLine(argc, argv, options, printerChoice, drives); status >= 0) return status;
  }
  if (options.homeClassFolder && !drives.contains('C')) {
    std::string problem;
    drives['C'] = HomeClassFolder(problem);
    if (!problem.empty()) {
      std::cerr << "talvena: " << problem << "\n";
      return 1;
    }
  }
  // Declared before the port, whose last printout may still fail as it goes.
  console::HostPrinterLog printerLog(STDERR_FILENO, PrinterLogDirectory());
  // The default destination is asked for when a printout starts, not here: start-up asks CUPS
  // nothing (and loads no libcups). Without one, printing is "not ready".
  const std::unique_ptr<console::PrinterPort> port = console::OpenPrinterPort(printerChoice);
  port->SetLog(&printerLog);

  console::TerminalOptions terminal;
  terminal.keepPalette = options.keepTerminalColours;
  // Told of each save with --history; without it, none (no history code runs at all).
  std::optional<ModuleRecorder> moduleRecorder;
  if (options.history) moduleRecorder.emplace(PrinterLogDirectory());
  flow::Recorder* const recorder = moduleRecorder ? &*moduleRecorder : nullptr;
  if (const std::string fatal = RunOnTerminal(argv[0], drives, *port, terminal, recorder); !fatal.empty()) {
    std::cerr << "talvena: " << fatal << "\n";
    return 1;
  }
  return 0;
}

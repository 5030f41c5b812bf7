// talvena: body composition of a PE class from tape measurements.
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/console.h"
#include "console/devices/cups_printer.h"
#include "console/devices/disk.h"
#include "console/devices/printer.h"
#include "console/terminal/terminal.h"
#include "cli/import.h"
#include "cli/report.h"
#include "shell/app.h"
#include "shell/recovery.h"
#include "console/terminal/signals.h"
#include "shell/title_screen.h"
#include "ui/windows.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: talvena [--printer cups|cups:QUEUE|PATH] [--drive LETTER=DIR]...\n"
         "       talvena report FILE... [--format csv|text|printout|html]   (see talvena report --help)\n"
         "       talvena import CSV --sex male|female --out NAME.MAL|NAME.FML [--force]\n"
         "\n"
         "Runs the body-composition program on this terminal (80x25 or larger).\n"
         "  --printer cups       print reports on the CUPS default printer, one job per report\n"
         "  --printer cups:QUEUE print reports on the CUPS queue QUEUE\n"
         "  --printer PATH       print reports to PATH as they are (a file, or a printer device such\n"
         "                       as /dev/usb/lp0; ./cups for a file called cups);\n"
         "                       without --printer, the CUPS default printer if there is one, else\n"
         "                       printing reports the printer as not ready\n"
         "  --drive LETTER=DIR   use DIR as drive LETTER (C: is the current directory unless given)\n"
         "  --help               this text\n"
         "  --version            the version\n";
}

// What went to standard output must have arrived: a full disk or a closed output is a failure.
int Delivered() {
  std::cout.flush();
  if (std::cout) return 0;
  std::cerr << "talvena: cannot write to standard output\n";
  return 1;
}

// A printer path that can never work is refused at once. A missing device under /dev is
// allowed: a printer that is switched off or unplugged is "not ready" when printing.
std::string PrinterProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p(path);
  if (fs::is_directory(p, ec)) return "is a directory, not a printer or a file";
  if (fs::exists(fs::symlink_status(p, ec)) || path.starts_with("/dev/")) return {};
  const fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
  if (!fs::is_directory(parent, ec)) return "its directory " + parent.string() + " does not exist";
  return {};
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

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "report") == 0)
    return cli::RunReportCommand(argc, argv, std::cout, std::cerr);
  if (argc > 1 && std::strcmp(argv[1], "import") == 0)
    return cli::RunImportCommand(argc, argv, std::cout, std::cerr);

  std::map<char, std::filesystem::path> drives;
  std::optional<console::PrinterChoice> printerChoice;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view name) -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "talvena: " << name << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return Delivered();
    } else if (arg == "--version") {
      std::cout << "talvena " << shell::VersionLabel() << "\n";
      return Delivered();
    } else if (arg == "--printer") {
      printerChoice = console::ParsePrinterOption(value(arg));
      if (printerChoice->kind == console::PrinterChoice::Kind::path) {
        if (const std::string problem = PrinterProblem(printerChoice->name); !problem.empty()) {
          std::cerr << "talvena: --printer " << printerChoice->name << ": " << problem << "\n";
          return 2;
        }
      }
    } else if (arg == "--drive") {
      const std::string text = value(arg);
      const auto drive = console::ParseDriveOption(text);
      if (!drive) {
        std::cerr << "talvena: --drive wants LETTER=DIR, not '" << text << "'\n";
        return 2;
      }
      drives[drive->first] = drive->second;
    } else {
      std::cerr << "talvena: unknown argument '" << arg << "'\n";
      Usage(std::cerr);
      return 2;
    }
  }

  std::unique_ptr<console::PrinterPort> port;
  using Kind = console::PrinterChoice::Kind;
  if (!printerChoice) {
    // The default destination is asked for when a printout starts, not here: start-up asks CUPS
    // nothing (and loads no libcups). Without one, printing is "not ready".
    port = std::make_unique<console::CupsPrinterPort>();
  } else if (printerChoice->kind == Kind::path) {
    port = std::make_unique<console::PathPrinterPort>(printerChoice->name);
  } else {
    port = std::make_unique<console::CupsPrinterPort>(printerChoice->name);
  }

  std::string fatal;
  try {
    console::Disk disk(drives);
    disk.SetHelpDirectories(HelpDirectories(argv[0]));
    console::TerminalHost host;
    console::Console con(host, disk, *port);
    shell::App app(con);
    // Ending on Ctrl+C, a closed terminal or a shutdown keeps unsaved rosters in recovery files.
    console::SetEndingHook([&disk, &app](int) {
      for (const std::string& line : shell::WriteRecoveryFiles(disk, app.state())) std::cerr << "talvena: " << line << "\n";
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
  if (!fatal.empty()) {
    std::cerr << "talvena: " << fatal << "\n";
    return 1;
  }
  return 0;
}

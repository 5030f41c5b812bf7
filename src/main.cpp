// talvena: body composition of a PE class from tape measurements.
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/console.h"
#include "console/devices/disk.h"
#include "console/devices/printer.h"
#include "console/terminal/terminal.h"
#include "cli/report.h"
#include "shell/app.h"
#include "shell/title_screen.h"
#include "ui/windows.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: talvena [--printer PATH] [--drive LETTER=DIR]...\n"
         "       talvena report FILE [--format csv|text]   (see talvena report --help)\n"
         "\n"
         "Runs the body-composition program on this terminal (80x25 or larger).\n"
         "  --printer PATH       print reports to PATH (a file, or a printer device such as /dev/usb/lp0);\n"
         "                       without it, printing reports the printer as not ready\n"
         "  --drive LETTER=DIR   use DIR as drive LETTER (C: is the current directory unless given)\n"
         "  --help               this text\n"
         "  --version            the version\n";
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

  std::map<char, std::filesystem::path> drives;
  std::string printerPath;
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
      return 0;
    } else if (arg == "--version") {
      std::cout << "talvena " << shell::VersionLabel() << "\n";
      return 0;
    } else if (arg == "--printer") {
      printerPath = value(arg);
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
  if (!drives.count('C')) drives['C'] = std::filesystem::current_path();

  std::unique_ptr<console::PrinterPort> port;
  if (printerPath.empty())
    port = std::make_unique<console::NoPrinterPort>();
  else
    port = std::make_unique<console::PathPrinterPort>(printerPath);

  std::string fatal;
  try {
    console::Disk disk(drives);
    disk.SetHelpDirectories(HelpDirectories(argv[0]));
    console::TerminalHost host;
    console::Console con(host, disk, *port);
    shell::App app(con);
    try {
      app.Run();
    } catch (const ui::FatalWindowError& e) {
      // The message is on the screen; give the user a moment to read it before the terminal goes.
      fatal = e.what();
      console::DispatchHold hold(con);
      con.Pause(3);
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

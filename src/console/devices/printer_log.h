#pragma once
// Why printing failed, one line per failure: the dialog on the screen says only "not ready".
// While the program holds the terminal, stderr is that terminal and a line there would land in
// the screen, so the lines then go to talvena.log in the state directory instead.
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "console/devices/printer.h"

namespace console {

// What a printer error number is in words: "printer not ready", "printer out of paper", ...
const char* PrinterErrorWords(int number);

// "2026-12-25T09:30:00 talvena: printer not ready: <reason>", with the local time of `when`
// and a line end.
std::string PrinterLogLine(std::time_t when, const PrinterFailure& failure);

// Appends "STAMP talvena: TEXT" (the local time of `when`) to talvena.log in `stateDir`, made for
// the user alone when missing; a line that cannot be written is dropped. For the program's notes
// that must never reach the screen (the history's recordings).
void AppendToLog(const std::filesystem::path& stateDir, std::time_t when, const std::string& text);

class HostPrinterLog : public PrinterLog {
 public:
  static constexpr const char* kFileName = "talvena.log";
  // Lines go to `errorFd` unless it is a terminal; then they are appended to talvena.log in
  // `stateDir` (made for the user alone when missing; none: the lines are dropped).
  HostPrinterLog(int errorFd, std::optional<std::filesystem::path> stateDir,
                 std::function<std::time_t()> now = [] { return std::time(nullptr); });
  // A line that cannot be written is dropped: the log must never stop a printout or show on
  // the screen.
  void Note(const PrinterFailure& failure) override;

 private:
  int errorFd_;
  std::optional<std::filesystem::path> stateDir_;
  std::function<std::time_t()> now_;
};

}  // namespace console

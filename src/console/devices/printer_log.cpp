#include "console/devices/printer_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/devices/sigpipe_hold.h"
#include "console/devices/state_dir.h"

namespace console {

namespace {

}  // namespace

const char* PrinterErrorWords(int number) {
  switch (number) {
    case err::kPrinterNotReady:
      return "printer not ready";
    case err::kOutOfPaper:
      return "printer out of paper";
    case err::kPrinterFault:
      return "printer write fault";
    default:
      return "printer error";
  }
}

namespace {

// One write for the whole line, so lines of two programs appending at once do not interleave.
void WriteLine(int fd, const std::string& line) {
  // Without the hold, a reader that has gone would end the program with SIGPIPE; with it, write
  // returns an error and the rest of the line is dropped.
  SigpipeHold hold;
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR) continue;
    else return;
  }
}

std::string Stamp(std::time_t when) {
  std::tm local{};
  char stamp[32] = "";
  if (::localtime_r(&when, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  return stamp;
}

void AppendLine(const std::filesystem::path& stateDir, const std::string& line) {
  if (MakePrivateDirectories(stateDir) != 0) return;
  const std::filesystem::path file = stateDir / HostPrinterLog::kFileName;
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) return;
  WriteLine(fd, line);
  ::close(fd);
}

}  // namespace

void AppendToLog(const std::filesystem::path& stateDir, std::time_t when, const std::string& text) {
  std::string line = text;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  AppendLine(stateDir, Stamp(when) + " talvena: " + line + "\n");
}

std::string PrinterLogLine(std::time_t when, const PrinterFailure& failure) {
  const std::string stamp = Stamp(when);
  std::string reason = failure.reason();
  // One failure, one line, whatever CUPS or the device put in its message.
  for (char& c : reason)
    if (c == '\n' || c == '\r') c = ' ';
  return std::string(stamp) + " talvena: " + PrinterErrorWords(failure.number()) + ": " + reason + "\n";
}

HostPrinterLog::HostPrinterLog(int errorFd, std::optional<std::filesystem::path> stateDir,
                               std::function<std::time_t()> now)
    : errorFd_(errorFd), stateDir_(std::move(stateDir)), now_(std::move(now)) {}

void HostPrinterLog::Note(const PrinterFailure& failure) {
  const std::string line = PrinterLogLine(now_(), failure);
  if (!::isatty(errorFd_)) {
    WriteLine(errorFd_, line);
    return;
  }
  if (stateDir_) AppendLine(*stateDir_, line);
}

}  // namespace console

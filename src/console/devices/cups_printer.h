#pragma once
// Printing through CUPS: each printout is one job on a CUPS queue (the default destination, or a
// named one), sent as UTF-8 text (code page 437 turned byte by byte) with form feeds as page
// breaks. The job opens with the printout's first line and is finished at EndPrintout, so what
// was printed comes out even when the printout was left half way. The line end that follows the
// printout's last form feed is left out of the job: the job ends on a fresh page anyway, and on a
// page printer that line end would cost an empty sheet.
// libcups is opened when the first line is sent, not before: starting the program costs nothing
// for printing. Without the library every line is "not ready" (24). Every failure carries its
// reason (no default destination, the queue's state with CUPS's reasons and message) for the log.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/devices/printer.h"

namespace console {

class CupsPrinterPort : public PrinterPort {
 public:
  static constexpr const char* kLibrary = "libcups.so.2";
  // An empty queue name is the default destination, looked up at each line (so without one the
  // port is "not ready" until CUPS names one). `library` is the file opened for libcups.
  explicit CupsPrinterPort(std::string queue = {}, std::string library = kLibrary);
  ~CupsPrinterPort() override;
  CupsPrinterPort(const CupsPrinterPort&) = delete;
  CupsPrinterPort& operator=(const CupsPrinterPort&) = delete;

  // Every line asks the queue's state first: missing, stopped or refusing jobs is "not ready"
  // (24), media empty or needed is "out of paper" (27); a failure to send it is a write fault
  // (25), after which the next line starts a new job.
  void Send(std::string_view bytes) override;
  void BeginPrintout(std::string_view title) override;
  // Finishing the job may fail (25); the job is let go either way.
  void EndPrintout() override;

  const std::string& queue() const { return queue_; }
  // The CUPS job of the printout under way, 0 when none is open.
  int jobId() const;

  // True when CUPS names a default destination (false without the library).
  static bool HasDefaultDestination(const std::string& library = kLibrary);

 private:
  void SendLine(std::string_view bytes);
  struct Job;
  std::string queue_;
  std::string library_;
  std::string title_;
  std::unique_ptr<Job> job_;
};

// What `--printer` names: "cups" (the default destination), "cups:QUEUE", or a path.
struct PrinterChoice {
  enum class Kind { cupsDefault, cupsQueue, path } kind = Kind::path;
  std::string name;  // the queue or the path
};
// Nothing, with `problem` set, for a text that names no printer: an empty one, or "cups:"
// without its queue.
std::optional<PrinterChoice> ParsePrinterOption(std::string_view text, std::string& problem);
// Why a path can never be a printer (a directory, or one in a directory that does not exist);
// empty when it may be one. A missing device under /dev may be: a printer switched off or
// unplugged is "not ready" when printing.
std::string PrinterPathProblem(const std::string& path);
// The port for a choice; none is the CUPS default destination, asked for when a printout starts.
std::unique_ptr<PrinterPort> OpenPrinterPort(const std::optional<PrinterChoice>& choice);

}  // namespace console

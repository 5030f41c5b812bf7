#pragma once
// The printer's paper as an Output: 80 columns, lines ending CR LF. Text collects into a line that
// goes out whole at its line end; a line that runs past column 80 goes on on the next printed
// line, as the screen wraps, so a long name cannot run off the paper.
#include <string>
#include <string_view>

#include "format/output.h"

namespace format {

class PrinterPaper : public Output {
 public:
  static constexpr int kWidth = 80;
  // One past the last column once 80 are used: nothing more fits on the line.
  int Column() const override { return static_cast<int>(line_.size()) + 1; }
  int Width() const override { return kWidth; }
  void Write(std::string_view bytes) override;
  void LineEnd() override;
  // Forgets a line not yet sent (left by an abandoned printout).
  void DropLine() { line_.clear(); }

 protected:
  // One printed line, CR LF included. A failure leaves by throwing; the line is then still held.
  virtual void Emit(std::string_view line) = 0;

 private:
  void Flush();
  std::string line_;
};

// Paper that keeps every printed byte, for a printout written somewhere other than a printer.
class PaperText : public PrinterPaper {
 public:
  const std::string& bytes() const { return bytes_; }

 protected:
  void Emit(std::string_view line) override { bytes_.append(line); }

 private:
  std::string bytes_;
};

// The bytes of a printout as UTF-8: every byte through code page 437, as the screen shows it,
// except the printer's own line and page controls (CR, LF and form feed), which stay as they are.
std::string PrintoutToUtf8(std::string_view bytes);

}  // namespace format

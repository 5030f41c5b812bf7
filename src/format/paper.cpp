#include "format/paper.h"

#include <cstdint>

#include "format/cp437.h"

namespace format {

void PrinterPaper::Flush() {
  const std::string line = line_ + "\r\n";
  Emit(line);
  line_.clear();
}

void PrinterPaper::Write(std::string_view bytes) {
  for (const char c : bytes) {
    // The 81st character starts the next printed line; an 80-character line ended right there
    // takes one line, not two.
    if (line_.size() == static_cast<size_t>(kWidth)) Flush();
    line_ += c;
  }
}

void PrinterPaper::LineEnd() { Flush(); }

std::string PrintoutToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    if (c == '\r' || c == '\n' || c == '\f') {
      out += c;
    } else {
      AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
    }
  }
  return out;
}

}  // namespace format

// Whole lines read from a file until its end: every read takes at least one byte, no line
// holds a line end or a NUL, and together the lines never hold more than the input.
#include <cstdlib>

#include "console/format/error.h"
#include "console/format/record.h"
#include "fuzz/source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Bytes in(data, size);
  size_t total = 0;
  while (!console::AtEndOfFile(in)) {
    const size_t before = in.position();
    const std::string line = console::ReadWholeLine(in);
    if (in.position() == before) std::abort();
    for (const char c : line)
      if (c == '\r' || c == '\n' || c == '\0') std::abort();
    total += line.size();
  }
  if (total > size) std::abort();
  try {
    console::ReadWholeLine(in);
    std::abort();  // nothing left must raise 62
  } catch (const console::DeviceError& e) {
    if (e.number() != console::err::kInputPastEnd) std::abort();
  }
  return 0;
}

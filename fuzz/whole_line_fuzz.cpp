// Whole lines read from a file until its end: every read takes at least one byte, no line
// holds a line end or a NUL, and together the lines never hold more than the input.
#include <cstdlib>

#include "format/error.h"
#include "format/record.h"
#include "fuzz/source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Bytes in(data, size);
  size_t total = 0;
  while (!format::AtEndOfFile(in)) {
    const size_t before = in.position();
    const std::string line = format::ReadWholeLine(in);
    if (in.position() == before) std::abort();
    for (const char c : line)
      if (c == '\r' || c == '\n' || c == '\0') std::abort();
    total += line.size();
  }
  if (total > size) std::abort();
  try {
    format::ReadWholeLine(in);
    std::abort();  // nothing left must raise 62
  } catch (const format::Error& e) {
    if (e.code() != format::ErrorCode::kPastEnd) std::abort();
  }
  return 0;
}

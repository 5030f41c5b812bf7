// A whole roster file read record by record as loading does: the name as text, then numbers,
// until the end of the file. Reading must end (every read takes a byte or raises), raise only
// the numbered errors, and never touch a byte outside the input.
#include <cstdlib>

#include "format/error.h"
#include "format/record.h"
#include "fuzz/source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the record layout: 3 numbers (male) or 6 (female).
  if (size == 0) return 0;
  const int numbers = data[0] & 1 ? 6 : 3;
  fuzz::Bytes in(data + 1, size - 1);
  int records = 0;
  try {
    while (!format::AtEndOfFile(in)) {
      const size_t before = in.position();
      format::ReadTextItem(in);
      for (int i = 0; i < numbers; ++i) format::ReadNumberItem(in);
      if (in.position() == before) std::abort();  // a record that reads nothing would loop for ever
      if (++records > 100000) std::abort();
    }
  } catch (const format::Error& e) {
    if (e.code() != format::ErrorCode::kPastEnd && e.code() != format::ErrorCode::kOverflow) std::abort();
  }
  return 0;
}

#pragma once
// The fuzz input of the report writers: a flag byte, a file name up to the first line end, then
// a roster file's bytes, read as one class or as two (the bytes again, as the other sex).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "report/roster_read.h"

namespace fuzz {

struct Classes {
  std::vector<std::string> files;
  std::vector<report::RosterRead> reads;
};

// False when the bytes are no roster (the report then prints nothing at all).
inline bool ReadClasses(const uint8_t* data, size_t size, Classes& classes) {
  if (size == 0) return false;
  const uint8_t flags = data[0];
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t end = rest.find('\n');
  const std::string file = end == std::string::npos ? rest : rest.substr(0, end);
  rest = end == std::string::npos ? "" : rest.substr(end + 1);
  const model::Sex first = flags & 1 ? model::Sex::female : model::Sex::male;
  const model::Sex second = first == model::Sex::male ? model::Sex::female : model::Sex::male;
  const int count = flags & 2 ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    report::RosterRead read;
    std::ostringstream err;
    if (report::ReadRosterBytes(rest, i == 0 ? first : second, file + ": ", read, err) != 0) return false;
    classes.files.push_back(i == 0 ? file : file + "2");
    classes.reads.push_back(std::move(read));
  }
  return true;
}

}  // namespace fuzz

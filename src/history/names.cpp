#include "history/names.h"

#include <cstdint>

#include "format/cp437.h"
#include "report/shown_text.h"

namespace history {

std::string MatchKey(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  return format::UpperCaseInCp437(std::string(name.substr(0, end)));
}

bool SameStudentName(std::string_view a, std::string_view b) {
  const auto trimmed = [](std::string_view name) {
    size_t end = name.size();
    while (end > 0 && name[end - 1] == ' ') --end;
    return name.substr(0, end);
  };
  a = trimmed(a);
  b = trimmed(b);
  if (a.size() != b.size()) return false;
  // Nearly always spelled alike: only the bytes that differ are folded.
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && format::UpperCaseByteInCp437(static_cast<uint8_t>(a[i])) !=
                            format::UpperCaseByteInCp437(static_cast<uint8_t>(b[i])))
      return false;
  }
  return true;
}

std::optional<std::string> RosterName(std::string_view utf8) {
  const std::optional<std::u32string> points = report::DecodeUtf8(utf8);
  if (!points) return std::nullopt;
  std::string bytes;
  for (const char32_t point : *points) {
    const std::optional<uint8_t> byte = point < 0x80 ? std::optional(static_cast<uint8_t>(point)) : format::UnicodeToCp437(point);
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

}  // namespace history

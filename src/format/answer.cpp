// The check of a prompted answer.
#include "format/answer.h"

#include <cmath>
#include <string>

#include "format/scanning.h"

namespace format {

using namespace scanning;

ParsedAnswer ParseAnswer(std::string_view line, InputKind kind) {
  using Status = ParsedAnswer::Status;
  const bool empty = line.find_first_not_of(' ') == std::string_view::npos;
  if (kind == InputKind::Text) {
    if (empty) return {Status::Ok, std::string()};
    StringSource src{std::string(line)};
    SkipSpaces(src);
    Stop stop{};
    std::string text = TextItem(src, stop);
    if (stop == Stop::Comma || stop == Stop::Other || !OnlyBlanks(src.rest())) return {Status::Redo, {}};
    return {Status::Ok, std::move(text)};
  }
  if (empty) return kind == InputKind::Integer ? ParsedAnswer{Status::Ok, 0} : ParsedAnswer{Status::Ok, 0.0f};
  const NumberScan s = ScanNumber(line);
  if (!s.found || !OnlyBlanks(line.substr(s.end))) return {Status::Redo, {}};
  if (kind == InputKind::Integer) {
    const double r = RoundHalfEven(ScannedDouble(s));
    if (!(r >= -32768 && r <= 32767)) return {Status::Overflow, {}};
    return {Status::Ok, static_cast<int>(r)};
  }
  const float f = ScannedSingle(s);
  if (std::isinf(f)) return {Status::Overflow, {}};
  return {Status::Ok, f};
}

}  // namespace format

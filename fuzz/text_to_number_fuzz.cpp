// Text to number and the check of a prompted answer over any text: no crash, no undefined
// behaviour, and an answer that converts gives a value of its kind within its range.
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "format/answer.h"
#include "format/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double d = format::TextToNumber(text);
  const float f = format::TextToSingle(text);
  if (std::isnan(d) || std::isnan(f)) std::abort();
  for (const auto kind : {format::InputKind::Integer, format::InputKind::Single, format::InputKind::Text}) {
    const format::ParsedAnswer a = format::ParseAnswer(text, kind);
    if (a.status != format::ParsedAnswer::Status::Ok) continue;
    if (kind == format::InputKind::Integer) {
      const int v = std::get<int>(a.value);
      if (v < -32768 || v > 32767) std::abort();
    } else if (kind == format::InputKind::Single) {
      if (!std::isfinite(std::get<float>(a.value))) std::abort();
    } else if (std::get<std::string>(a.value).size() > size) {
      std::abort();
    }
  }
  return 0;
}

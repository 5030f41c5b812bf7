// Text to number and the check of a prompted answer over any text: no crash, no undefined
// behaviour, and an answer that converts gives a value of its kind within its range.
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "console/format/answer.h"
#include "console/format/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double d = console::TextToNumber(text);
  const float f = console::TextToSingle(text);
  if (std::isnan(d) || std::isnan(f)) std::abort();
  for (const auto kind : {console::InputKind::Integer, console::InputKind::Single, console::InputKind::Text}) {
    const console::ParsedAnswer a = console::ParseAnswer(text, kind);
    if (a.status != console::ParsedAnswer::Status::Ok) continue;
    if (kind == console::InputKind::Integer) {
      const int v = std::get<int>(a.value);
      if (v < -32768 || v > 32767) std::abort();
    } else if (kind == console::InputKind::Single) {
      if (!std::isfinite(std::get<float>(a.value))) std::abort();
    } else if (std::get<std::string>(a.value).size() > size) {
      std::abort();
    }
  }
  return 0;
}

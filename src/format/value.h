#pragma once
// An item of a print, a record or a typed answer: text, a 16-bit integer, or a single-precision
// real.
#include <string>
#include <variant>

namespace format {

using Value = std::variant<std::string, int, float>;

}  // namespace format

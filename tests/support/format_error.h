#pragma once
// The code a format's failure carried, for tables of failing cases.
#include <functional>
#include <optional>

#include "format/error.h"

namespace testing_support {

// None when the operation raised nothing.
inline std::optional<format::ErrorCode> FormatErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const format::Error& e) {
    return e.code();
  }
  return std::nullopt;
}

}  // namespace testing_support

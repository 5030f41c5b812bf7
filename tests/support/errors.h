#pragma once
// The error number an operation raised, for tables of failing cases.
#include <functional>

#include "console/format/error.h"

namespace testing_support {

// 0 when the operation raised nothing.
inline int ErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const console::DeviceError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace testing_support

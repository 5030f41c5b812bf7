#pragma once
// The error number an operation raised, for tables of failing cases.
#include <functional>
#include <string_view>

#include "console/devices/device_error.h"
#include "console/devices/printer.h"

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

// The error number sending `bytes` to a printer port raised, 0 when it took them.
inline int ErrorOf(console::PrinterPort& port, std::string_view bytes) {
  return ErrorOf([&] { port.Send(bytes); });
}

}  // namespace testing_support

#include "support/memory_printer.h"

#include "console/devices/device_error.h"

namespace console {

void MemoryPrinterPort::Send(std::string_view bytes) {
  ++sends_;
  if (goodSends_ > 0) {
    --goodSends_;
  } else if (failTimes_ > 0) {
    --failTimes_;
    Raise(failError_);
  }
  printed_.append(bytes);
}

}  // namespace console

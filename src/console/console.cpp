#include "console/console.h"

namespace console {

Console::Console(Host& host, Disk& disk, PrinterPort& printer)
    : host_(host), files_(*this, disk), printer_(*this, printer) {}

Console::~Console() = default;

void Console::HandleError(const DeviceError& e) {
  if (!errorHandler_ || handlingError_) throw e;
  // The dialog's first polls must not wait: it may read away keys before it asks.
  emptyPolls_ = 0;
  // Hot keys pressed during the dialog wait until it has been answered.
  DispatchHold hold(keys_);
  handlingError_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{handlingError_};
  try {
    errorHandler_(e.number());
  } catch (...) {
    Abandon();
    throw;
  }
}

void Console::Abandon() {
  // The half of an extended key it had read, a file it never closed, a printout left half way.
  keys_.waitKeyScan_.reset();
  files_.Abandon();
  printer_.Abandon();
  emptyPolls_ = 0;
}

void Console::PumpTypedAhead() {
  while (auto e = host_.TypedAhead()) {
    keyboard_.Press(*e);
    emptyPolls_ = 0;
  }
}

void Console::Step() {
  PumpTypedAhead();
  if (suspended_ || !keyboard_.HasPending()) return;
  if (auto handler = keyboard_.TakePending()) {
    try {
      handler();
    } catch (...) {
      Abandon();
      throw;
    }
  }
}

void Console::Present() { host_.Present(screen_); }

bool Console::AwaitKey(int timeoutMs) {
  Present();
  std::optional<KeyEvent> e;
  try {
    e = host_.NextKey(timeoutMs);
  } catch (...) {
    // A wait cut short (a test host's script running out) ends the loop that was waiting.
    emptyPolls_ = 0;
    throw;
  }
  if (e) {
    keyboard_.Press(*e);
    // Something happened: a poll loop that follows starts afresh, a trapped key included.
    emptyPolls_ = 0;
    return true;
  }
  return false;
}

}  // namespace console

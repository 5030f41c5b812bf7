#pragma once
// The emulated PC: the one owner of the screen, keyboard, clock, speaker, printer and file
// channel, handed to screens in parts by concern so each takes only what it uses. Every call of
// any part is a step boundary, where a pending hot key runs its handler. A failing device
// operation calls the installed error handler in place: when the handler returns, the operation
// is tried again; otherwise the handler leaves by throwing.
#include <cstdint>
#include <functional>
#include <optional>

#include "console/clock.h"
#include "console/devices/device_error.h"
#include "console/devices/disk.h"
#include "console/devices/printer.h"
#include "console/display.h"
#include "console/files.h"
#include "console/host.h"
#include "console/key_input.h"
#include "console/keyboard.h"
#include "console/printer_out.h"
#include "console/screen.h"
#include "console/sound_out.h"

namespace console {

class Console {
 public:
  Console(Host& host, Disk& disk, PrinterPort& printer);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Display& display() { return display_; }
  const Display& display() const { return display_; }
  KeyInput& keys() { return keys_; }
  Files& files() { return files_; }
  PrinterOut& printer() { return printer_; }
  SoundOut& sound() { return sound_; }
  Clock& clock() { return clock_; }

  // Called with the error number; returning means "try the operation again".
  using ErrorHandler = std::function<void(int number)>;
  void SetErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
  bool hasErrorHandler() const { return static_cast<bool>(errorHandler_); }
  // Lets go of what an abandoned activity left behind (an unclosed file, half an extended key);
  // done by itself when a hot-key handler or the error handler leaves the activity.
  void Abandon();

  template <class F>
  decltype(auto) Device(F&& operation) {
    for (;;) {
      try {
        return operation();
      } catch (const DeviceError& e) {
        HandleError(e);
      } catch (const format::Error& e) {
        HandleError(DeviceErrorOf(e));
      }
    }
  }

 private:
  friend class Display;
  friend class KeyInput;
  friend class Files;
  friend class PrinterOut;
  friend class SoundOut;
  friend class Clock;

  void Step();
  void HandleError(const DeviceError& e);
  void Present();
  void PumpTypedAhead();
  // A trapped press that the next step will dispatch; one held while dispatch is off waits.
  bool HotKeyWaiting() const { return !suspended_ && keyboard_.HasPending(); }
  // Waits up to timeoutMs (negative: for ever) for a key press from the host.
  bool AwaitKey(int timeoutMs);

  Host& host_;
  Screen screen_;
  Keyboard keyboard_;
  ErrorHandler errorHandler_;
  bool suspended_ = false;
  bool handlingError_ = false;
  int emptyPolls_ = 0;
  Display display_{*this};
  KeyInput keys_{*this};
  Files files_;
  PrinterOut printer_;
  SoundOut sound_{*this};
  Clock clock_{*this};
};

}  // namespace console

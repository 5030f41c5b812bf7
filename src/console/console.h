#pragma once
// The emulated PC as the program calls it: screen, keyboard with hot-key traps, clock, speaker,
// printer and one sequential file channel. Every call is a step boundary, where a pending hot key
// runs its handler. A failing device operation calls the installed error handler in place: when
// the handler returns, the operation is tried again; otherwise the handler leaves by throwing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/devices/disk.h"
#include "console/format/error.h"
#include "console/format/answer.h"
#include "console/format/value.h"
#include "console/host.h"
#include "console/keyboard.h"
#include "console/devices/printer.h"
#include "console/screen.h"

namespace console {

enum class PromptForm { Question, Plain };

struct VideoState {
  int mode = 3;
  int columns = 80;
  int page = 0;
};

class Console : public Output {
 public:
  Console(Host& host, Disk& disk, PrinterPort& printer);
  ~Console() override;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  Host& host() { return host_; }
  Disk& disk() { return disk_; }

  // --- step boundary and errors ---
  // Takes in keys the host has for us and runs a pending hot-key handler (unless suspended).
  void Step();
  void SetDispatchSuspended(bool suspended) { suspended_ = suspended; }
  bool dispatchSuspended() const { return suspended_; }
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
      }
    }
  }

  // --- screen ---
  void ClearScreen();
  void Locate(std::optional<int> row, std::optional<int> column = std::nullopt,
              std::optional<bool> cursorShown = std::nullopt);
  void ShowCursor(bool shown) { Locate(std::nullopt, std::nullopt, shown); }
  void SetColor(std::optional<int> fg, std::optional<int> bg = std::nullopt,
                std::optional<int> border = std::nullopt);
  void SetWidth(int columns);
  void SetPages(int active, std::optional<int> visible = std::nullopt);
  void CopyPage(int source, int destination);
  int CursorRow() const { return screen_.CursorRow(); }
  int CursorColumn() const { return screen_.CursorColumn(); }
  VideoState GetVideoState() const;

  // The screen as an Output at the cursor, for the print operations.
  int Column() const override { return screen_.Column(); }
  int Width() const override { return screen_.Width(); }
  void Write(std::string_view bytes) override;
  void LineEnd() override;
  // Shorthands: text then a line end; text left at the cursor.
  void Print(std::string_view text);
  void PrintNoEnd(std::string_view text) { Write(text); }

  // --- keyboard ---
  // Does not wait for a key already pressed: "", one character, or a 0 byte and the scan code.
  // A loop that keeps finding no key sleeps instead of spinning: after 32 empty polls in a row
  // an empty poll waits in the host until a key (a hot key too) is pressed, so reading away up to
  // 20 pressed keys never waits, but a timed wait must use Pause, not a polling loop.
  std::string PollKey();
  // PollKey as a number: 0 none, 1-255 a character, scan code times 256 for an extended key.
  int InKeyCode();
  // Waits for one key; an extended key gives a 0 byte now and its scan code at the next call.
  std::string WaitKey();
  // Waits until a key is in the buffer (or a trapped key fires) without taking it.
  void WaitForKeyPress();
  // Reads and throws away up to n keys already pressed.
  void DiscardKeys(int n);
  void SetKeyboardFlags(uint8_t value);
  uint8_t keyboardFlags() const { return keyboard_.flags(); }
  void DefineKey(int n, uint8_t lockState, uint8_t scanCode);
  void TrapKey(int n, std::function<void()> handler);
  void EnableTrap(int n);
  void DisableTrap(int n);

  // A key for a line being typed: waits, never dispatches hot keys (they stay pending).
  KeyCode NextLineKey();

  // --- clock and speaker ---
  // n seconds, or until a key (0: only a key). The key stays in the buffer; a hot key ends it too,
  // unless dispatch is held (the error dialog), when it waits for its turn.
  void Pause(double seconds);
  void Beep();
  void PlayNotes(std::string_view notes);
  std::string DateText();  // MM-DD-YYYY
  std::string TimeText();  // HH:MM:SS

  // --- printer ---
  // Printed lines go to the port at their line end; a failed line is sent again on Retry.
  Output& printer();
  void PrinterWrite(std::string_view bytes);
  // One printout (one report): Begin names it (the roster file), End comes after its last form
  // feed. Abandon ends one that was left half way.
  void BeginPrintout(std::string_view title);
  void EndPrintout();

  // --- files: one sequential channel ---
  void OpenForInput(std::string_view name);
  // A help text on channel 1: the data drive's current directory, then the program's own.
  void OpenHelpForInput(std::string_view name);
  void OpenForOutput(std::string_view name);
  void Close();
  bool AtEnd();
  Output& file();
  std::string ReadTextItem();
  float ReadNumberItem();
  std::string ReadFileLine();
  void ListFiles(std::string_view pattern);
  void DeleteFiles(std::string_view pattern);
  void RenameFile(std::string_view from, std::string_view to);
  void SelectDrive(int number);
  int ChangeDirectory(std::string_view path);

  // --- typed input ---
  // Edits a line at the cursor (echoed, cursor shown); after Enter the cursor goes to the next row.
  std::string ReadLine(size_t capacity = 255);
  // The prompt (and "? " in the question form), then a line that must hold one item of the kind;
  // "Redo from start" until it does.
  Value PromptedInput(std::string_view prompt, PromptForm form, InputKind kind);
  std::string PromptedText(std::string_view prompt, PromptForm form = PromptForm::Question);
  int PromptedInteger(std::string_view prompt, PromptForm form = PromptForm::Question);
  float PromptedSingle(std::string_view prompt, PromptForm form = PromptForm::Question);
  // The prompt, then the whole typed line unchanged.
  std::string ReadWholeLine(std::string_view prompt);

 private:
  class PrinterOutput;
  class FileOutput;
  void HandleError(const DeviceError& e);
  void Present();
  void PumpTypedAhead();
  // A trapped press that the next step will dispatch; one held while dispatch is off waits.
  bool HotKeyWaiting() const { return !suspended_ && keyboard_.HasPending(); }
  // Waits up to timeoutMs (negative: for ever) for a key press from the host.
  bool AwaitKey(int timeoutMs);
  void RedrawLine(int& row, int column, const std::string& text, size_t cursor, size_t& shown);

  Host& host_;
  Disk& disk_;
  PrinterPort& port_;
  Screen screen_;
  Keyboard keyboard_;
  ErrorHandler errorHandler_;
  bool suspended_ = false;
  bool handlingError_ = false;
  int emptyPolls_ = 0;
  std::optional<uint8_t> waitKeyScan_;
  std::unique_ptr<InputFile> input_;
  std::unique_ptr<OutputFile> output_;
  std::unique_ptr<PrinterOutput> printerOut_;
  std::unique_ptr<Output> fileOut_;
};

// Holds hot-key dispatch off for a scope.
class DispatchHold {
 public:
  explicit DispatchHold(Console& c) : c_(c), was_(c.dispatchSuspended()) { c_.SetDispatchSuspended(true); }
  ~DispatchHold() { c_.SetDispatchSuspended(was_); }
  DispatchHold(const DispatchHold&) = delete;
  DispatchHold& operator=(const DispatchHold&) = delete;

 private:
  Console& c_;
  bool was_;
};

}  // namespace console

#pragma once
// The keyboard as screens read it: single keys, the lock state, the hot-key traps and typed
// lines with their prompts. Step is the boundary where a pending hot key's handler runs; every
// console call makes one.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "format/answer.h"
#include "format/value.h"

namespace console {

class Console;

enum class PromptForm { Question, Plain };

class KeyInput {
 public:
  explicit KeyInput(Console& c) : c_(c) {}
  KeyInput(const KeyInput&) = delete;
  KeyInput& operator=(const KeyInput&) = delete;

  // Takes in keys the host has for us and runs a pending hot-key handler (unless suspended).
  void Step();
  void SetDispatchSuspended(bool suspended);
  bool dispatchSuspended() const;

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
  uint8_t keyboardFlags() const;
  void DefineKey(int n, uint8_t lockState, uint8_t scanCode);
  void TrapKey(int n, std::function<void()> handler);
  void EnableTrap(int n);
  void DisableTrap(int n);

  // A key for a line being typed: waits, never dispatches hot keys (they stay pending).
  KeyCode NextLineKey();
  // The bell for a key a line being typed cannot take; no step, as NextLineKey.
  void RefuseKey();

  // Edits a line at the cursor (echoed, cursor shown); after Enter the cursor goes to the next row.
  std::string ReadLine(size_t capacity = 255);
  // The prompt (and "? " in the question form), then a line that must hold one item of the kind;
  // "Redo from start" until it does.
  format::Value PromptedInput(std::string_view prompt, PromptForm form, format::InputKind kind);
  std::string PromptedText(std::string_view prompt, PromptForm form = PromptForm::Question);
  int PromptedInteger(std::string_view prompt, PromptForm form = PromptForm::Question);
  float PromptedSingle(std::string_view prompt, PromptForm form = PromptForm::Question);
  // The prompt, then the whole typed line unchanged.
  std::string ReadWholeLine(std::string_view prompt);

  // The buffer, lock state and trap table themselves.
  Keyboard& keyboard();

 private:
  friend class Console;
  void RedrawLine(int& row, int column, const std::string& text, size_t cursor, size_t& shown);

  Console& c_;
  std::optional<uint8_t> waitKeyScan_;
};

// Holds hot-key dispatch off for a scope.
class DispatchHold {
 public:
  explicit DispatchHold(KeyInput& keys) : keys_(keys), was_(keys.dispatchSuspended()) {
    keys_.SetDispatchSuspended(true);
  }
  ~DispatchHold() { keys_.SetDispatchSuspended(was_); }
  DispatchHold(const DispatchHold&) = delete;
  DispatchHold& operator=(const DispatchHold&) = delete;

 private:
  KeyInput& keys_;
  bool was_;
};

}  // namespace console

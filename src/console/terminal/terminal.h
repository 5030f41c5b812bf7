#pragma once
// The real terminal behind the emulated PC: ncursesw sets the terminal up and knows its control
// strings, the visible page is sent as the few bytes each change needs (wire.h), key presses are
// read and decoded from the terminal's bytes, and the terminal is put back as it was however the
// program ends (normally, by an exception, or by a fatal signal).
#include <cstdint>
#include <memory>
#include <optional>

#include "console/host.h"
#include "console/terminal/frame.h"
#include "console/terminal/keys.h"
#include "console/terminal/modes.h"
#include "console/terminal/sound.h"
#include "console/terminal/wire.h"

namespace console {

struct TerminalOptions {
  bool keepPalette = false;  // leave the terminal's 16 colours as the user set them
};

class TerminalHost : public Host {
 public:
  // Takes over the terminal on standard input and output. Throws std::runtime_error with a
  // message for the user when there is no usable terminal (not a tty, TERM unset or unknown).
  explicit TerminalHost(TerminalOptions options = {});
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void Present(const Screen& screen) override;
  std::optional<KeyEvent> NextKey(int timeoutMs) override;
  // Asked at every console step: looks at the terminal only every few milliseconds, which is
  // still far quicker than anyone types.
  std::optional<KeyEvent> TypedAhead() override;
  int64_t NowMs() override;
  std::tm LocalTime() override;
  void Tone(int hz, int ms) override;
  void Rest(int ms) override;
  void Bell() override;

  // Smallest terminal the screen fits on.
  static constexpr int kMinColumns = 80;
  static constexpr int kMinRows = 25;

 private:
  struct Asked {
    bool mode = false;                 // Meta-sends-Escape asked for
    std::optional<WindowSize> grown;  // the size asked for, when the window was too small
    int64_t atMs = 0;
  };
  Asked AskTerminal();
  void AwaitAnswers(const Asked& asked);
  // The answers awaited at the first screen, so they come while the program works it out.
  void TakeAnswers();
  void SetModes();
  void TakeLateAnswer();
  void Shutdown();
  void CheckResize();
  // Brings the terminal up to date: after a resize, and when blinking text changes phase.
  void Refresh();
  void Draw();
  void DrawTooSmall();
  bool BlinkPhase();
  // How long a wait may last before the screen needs attention again (-1: for ever).
  int WaitMs(int64_t now, std::optional<int64_t> until) const;
  void ReadInput(int waitMs);
  // Time passing without reading keys, with the screen kept up.
  void Idle(int ms);

  const Screen* lastScreen_ = nullptr;
  uint64_t lastGeneration_ = 0;
  Frame source_;                 // the last screen presented, blinking not yet applied
  bool blinking_ = false;        // source_ has blinking cells
  std::optional<Frame> shown_;   // what the terminal shows now; empty when it must be redrawn
  bool cursesStarted_ = false;
  bool tooSmall_ = false;
  bool messageShown_ = false;
  bool phase_ = true;
  int rows_ = 0;
  int columns_ = 0;
  int originRow_ = 0;
  int originColumn_ = 0;
  int colours_ = 0;
  std::unique_ptr<WireEncoder> wire_;  // what the terminal is sent, ready once curses has started
  std::optional<Asked> asked_;         // the terminal asked, its answers not yet awaited
  int64_t lastTypedAheadMs_ = 0;
  KeyDecoder decoder_;
  TerminalOptions options_;
  ModeState meta_ = ModeState::unknown;  // Meta sends Escape as the program found it
  ColourStrings colourStrings_;
  std::string keypadOn_;
  Speaker speaker_;
};

}  // namespace console

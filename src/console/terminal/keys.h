#pragma once
// Turns the bytes a terminal sends for key presses into PC key events. Pure: the caller feeds
// bytes with the time they arrived and asks for events, so a lone Esc can be told from the start
// of an escape sequence by the time that passes after it.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/keyboard.h"

namespace console {

struct DecodedKey {
  KeyEvent event;
  // A typed character code page 437 cannot hold: the host refuses it with the bell.
  bool refused = false;
  bool operator==(const DecodedKey& o) const {
    return refused == o.refused && event.ch == o.event.ch && event.scan == o.event.scan &&
           event.key == o.event.key && event.held == o.event.held;
  }
};

// What a terminal whose character set is not UTF-8 sends for the bytes 0x80 to 0xFF: the
// character of each (0 for none), as its locale says.
using SingleByteSet = std::array<char32_t, 128>;

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of a sequence before it counts as the Esc key.
  static constexpr int64_t kEscDelayMs = 25;

  // Typed text in UTF-8, or in the terminal's single-byte character set.
  KeyDecoder() = default;
  explicit KeyDecoder(const SingleByteSet& set) : singleByte_(set) {}

  // The terminal's own strings for its keys, by terminfo name ("kdch1", "kf1", ...), matched
  // before the common dialects: in keypad-transmit mode a terminal sends what its entry says.
  // Once F1 is named as something else, a bare "CSI P" is Delete (st's Delete outside that mode).
  void UseTerminalKeys(const std::map<std::string, std::string>& strings);

  void Feed(std::string_view bytes, int64_t nowMs);
  // The next complete key, or nothing while the bytes so far may still grow into a sequence.
  std::optional<DecodedKey> Next(int64_t nowMs);
  // When the bytes held back will be taken as they are, if any are held back.
  std::optional<int64_t> Deadline() const;
  bool Empty() const { return start_ == buffer_.size(); }

  // The longest key sequence taken; a longer one is dropped, up to and with its final byte.
  static constexpr size_t kMaxSequence = 64;

  // What the terminal answered to a mode request (DECRQM): 0 not recognised, 1 set, 2 reset,
  // 3 always set, 4 always reset; empty while no answer for `mode` has come.
  std::optional<int> ModeReported(int mode) const;
  // The terminal has answered a request for its device attributes (it answers in order, so a
  // mode request sent before it that is still unanswered never will be).
  bool AttributesReported() const { return attributesReported_; }

 private:
  void Take(size_t n);
  // The terminal's own string the bytes start with, or a wait for more bytes.
  struct Match {
    size_t used = 0;
    bool wait = false;
    std::optional<DecodedKey> key;
  };
  Match TerminalKey(std::string_view rest, bool final) const;

  std::vector<std::pair<std::string, DecodedKey>> terminalKeys_;
  bool csiPIsDelete_ = false;
  std::map<int, int> modes_;
  bool attributesReported_ = false;

  std::optional<SingleByteSet> singleByte_;
  std::string buffer_;
  size_t start_ = 0;  // bytes before it are taken
  // The first settled_ bytes from start_ were followed by a pause: a sequence among them is
  // complete.
  size_t settled_ = 0;
  bool dropping_ = false;  // inside an over-long sequence
  int64_t lastByteMs_ = 0;
};

}  // namespace console

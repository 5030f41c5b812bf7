#pragma once
// Turns the bytes a terminal sends for key presses into PC key events. Pure: the caller feeds
// bytes with the time they arrived and asks for events, so a lone Esc can be told from the start
// of an escape sequence by the time that passes after it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

  void Feed(std::string_view bytes, int64_t nowMs);
  // The next complete key, or nothing while the bytes so far may still grow into a sequence.
  std::optional<DecodedKey> Next(int64_t nowMs);
  // When the bytes held back will be taken as they are, if any are held back.
  std::optional<int64_t> Deadline() const;
  bool Empty() const { return start_ == buffer_.size(); }

  // The longest key sequence taken; a longer one is dropped, up to and with its final byte.
  static constexpr size_t kMaxSequence = 64;

 private:
  void Take(size_t n);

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

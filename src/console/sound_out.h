#pragma once
// The speaker: the console bell and the note-string player.
#include <string_view>

namespace console {

class Console;

class SoundOut {
 public:
  explicit SoundOut(Console& c) : c_(c) {}
  SoundOut(const SoundOut&) = delete;
  SoundOut& operator=(const SoundOut&) = delete;

  void Beep();
  // Plays the tune to its end, then returns.
  void PlayNotes(std::string_view notes);

 private:
  Console& c_;
};

}  // namespace console

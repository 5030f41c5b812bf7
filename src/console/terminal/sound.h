#pragma once
// The speaker: square-wave tones through the sound card. The sound library is loaded and the card
// opened when the first tone sounds; without either, tones are silent but keep their time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace console {

// ms milliseconds of a square wave at hz, as signed 16-bit samples at `rate` per second.
// A frequency of 0 (or one too high to play) gives silence of the same length.
std::vector<int16_t> SquareWave(int hz, int ms, int rate, int16_t amplitude);

class Speaker {
 public:
  // `library`: the ALSA library's file name, as the dynamic loader looks it up.
  explicit Speaker(std::string library = "libasound.so.2");
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Plays the tone and returns when it has ended; false at once when there is no sound card,
  // so the caller can keep the time itself.
  bool Tone(int hz, int ms);

 private:
  struct Device;
  bool Open();
  std::string library_;
  std::unique_ptr<Device> device_;
  bool failed_ = false;
};

}  // namespace console

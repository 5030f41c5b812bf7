#include "console/terminal/sound.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace console {
namespace {

int SignChanges(const std::vector<int16_t>& s) {
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if ((s[i] > 0) != (s[i - 1] > 0)) ++n;
  return n;
}

TEST(SquareWave, LengthAndFrequency) {
  // 1000 Hz for 10 ms at 8000 samples a second: 80 samples, 10 periods of 4 up and 4 down.
  const auto s = SquareWave(1000, 10, 8000, 100);
  ASSERT_EQ(s.size(), 80u);
  EXPECT_EQ(SignChanges(s), 19);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(s[i], i < 4 ? 100 : -100) << i;
}

TEST(SquareWave, FrequencyThatDoesNotDivideTheRate) {
  // 220 Hz (the tune's A) for 0.5 s at 22050: 110 periods, so 219 sign changes.
  const auto s = SquareWave(220, 500, 22050, 6000);
  ASSERT_EQ(s.size(), 11025u);
  EXPECT_EQ(SignChanges(s), 219);
}

TEST(SquareWave, SilenceKeepsTheLength) {
  for (int hz : {0, -5, 30000}) {
    const auto s = SquareWave(hz, 20, 8000, 100);
    ASSERT_EQ(s.size(), 160u) << hz;
    for (int16_t v : s) ASSERT_EQ(v, 0) << hz;
  }
  EXPECT_TRUE(SquareWave(440, 0, 8000, 100).empty());
}

bool SoundLibraryLoaded() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libasound") != std::string::npos) return true;
  return false;
}

// Start-up pays nothing for sound: the library is opened by the first tone, not before.
TEST(Speaker, TheSoundLibraryIsNotLoadedUntilATonePlays) {
  ASSERT_FALSE(SoundLibraryLoaded()) << "linked in, or loaded before any speaker existed";
  Speaker speaker;
  EXPECT_FALSE(SoundLibraryLoaded());
}

// Without the library the tone reports silence at once, every time, so the caller keeps the time.
TEST(Speaker, WithoutTheLibraryTonesAreSilent) {
  Speaker speaker("libtalvena-no-such-sound-library.so.2");
  EXPECT_FALSE(speaker.Tone(220, 50));
  EXPECT_FALSE(speaker.Tone(247, 50));
  EXPECT_TRUE(speaker.Tone(220, 0));  // nothing to play
  EXPECT_FALSE(SoundLibraryLoaded());
}

}  // namespace
}  // namespace console

#include "format/notes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/devices/device_error.h"

namespace console {
namespace {

using ::testing::ElementsAre;

TEST(NotesTest, ErrorTuneParsesToItsNotes) {
  // A of length 3 at tempo 150 is 4 * 60 / 150 / 3 = 0.533 s, eighths are 0.2 s; 7/8 sounds.
  EXPECT_THAT(format::ParseNotes("T150 O1 L3 A L8 B O2 L8 C O1 P8 L8 A"),
              ElementsAre(format::Note{220, 467, 533}, format::Note{247, 175, 200}, format::Note{262, 175, 200},
                          format::Note{0, 0, 200}, format::Note{220, 175, 200}));
}

TEST(NotesTest, PlayingSoundsSevenEighthsThenRests) {
  std::vector<std::pair<int, int>> events;  // hz (0: rest), ms
  format::PlayNotes(
      "T150 O1 L3 A L8 B O2 L8 C O1 P8 L8 A",
      [&](int hz, int ms) { events.emplace_back(hz, ms); },
      [&](int ms) { events.emplace_back(0, ms); });
  EXPECT_THAT(events, ElementsAre(std::pair(220, 467), std::pair(0, 66), std::pair(247, 175),
                                  std::pair(0, 25), std::pair(262, 175), std::pair(0, 25),
                                  std::pair(0, 200), std::pair(220, 175), std::pair(0, 25)));
}

struct PitchCase {
  const char* notes;
  int hz;
};

TEST(NotesTest, PitchesFollowEqualTemperamentFromA220InOctaveOne) {
  const PitchCase cases[] = {
      {"O2 C", 262},  {"O2 A", 440}, {"O0 A", 110}, {"O6 B", 7902}, {"O0 C", 65},
      {"O1 A#", 233}, {"O1 A+", 233}, {"O1 B-", 233}, {"O2 C-", 247}, {"o2 e", 330},
      {"O1 > A", 440}, {"O2 < A", 220}, {"O6 > C", 4186}, {"O0 < C", 65},
  };
  for (const auto& c : cases) {
    const auto notes = format::ParseNotes(c.notes);
    ASSERT_EQ(notes.size(), 1u) << c.notes;
    EXPECT_EQ(notes[0].hz, c.hz) << c.notes;
  }
}

struct LengthCase {
  const char* notes;
  int totalMs;
};

TEST(NotesTest, LengthsTempoAndDots) {
  const LengthCase cases[] = {
      {"T120 L4 A", 500},  {"T120 A", 500},      {"T120 L1 A", 2000},  {"T120 A8", 250},
      {"T120 L2 A16", 125}, {"T120 A4.", 750},   {"T120 A4..", 875},   {"T120 P2", 1000},
      {"T120 P4.", 750},    {"T255 L64 A", 15},  {"T32 L1 A", 7500},   {"T 120 L 4 A", 500},
  };
  for (const auto& c : cases) {
    const auto notes = format::ParseNotes(c.notes);
    ASSERT_EQ(notes.size(), 1u) << c.notes;
    EXPECT_EQ(notes[0].totalMs, c.totalMs) << c.notes;
  }
}

// The pitches come from a table and the lengths are rounded without the maths library: every
// note any string can name, and every length at every tempo, as pow and lround give them.
TEST(NotesTest, EveryPitchAndLengthAsTheMathsLibraryGivesIt) {
  const char* const letters = "CDEFGAB";
  const int semitones[] = {0, 2, 4, 5, 7, 9, 11};
  for (int octave = 0; octave <= 6; ++octave) {
    for (int letter = 0; letter < 7; ++letter) {
      for (const auto& [accidental, shift] : {std::pair{"", 0}, std::pair{"#", 1}, std::pair{"-", -1}}) {
        const std::string tune = "O" + std::to_string(octave) + letters[letter] + accidental;
        const int fromA220 = (octave - 1) * 12 + semitones[letter] + shift - 9;
        const auto notes = format::ParseNotes(tune);
        ASSERT_EQ(notes.size(), 1u) << tune;
        EXPECT_EQ(notes[0].hz, std::lround(220.0 * std::pow(2.0, fromA220 / 12.0))) << tune;
      }
    }
  }
  for (int tempo = 32; tempo <= 255; ++tempo) {
    for (int length = 1; length <= 64; ++length) {
      double ms = 4 * 60000.0 / tempo / length;
      double add = ms / 2;
      std::string dots;
      for (int dotted = 0; dotted <= 8; ++dotted) {
        const std::string at = "T" + std::to_string(tempo);
        const std::string sized = std::to_string(length) + dots;
        for (const std::string& tune : {at + "A" + sized, at + "L" + std::to_string(length) + "A" + dots}) {
          const auto notes = format::ParseNotes(tune);
          ASSERT_EQ(notes.size(), 1u) << tune;
          ASSERT_EQ(notes[0].totalMs, std::lround(ms)) << tune;
          ASSERT_EQ(notes[0].soundMs, std::lround(ms * 7 / 8)) << tune;
        }
        const auto rest = format::ParseNotes(at + "P" + sized);
        ASSERT_EQ(rest.size(), 1u);
        ASSERT_EQ(rest[0].totalMs, std::lround(ms)) << at << "P" << sized;
        ms += add;
        add /= 2;
        dots += '.';
      }
    }
  }
}

TEST(NotesTest, EmptyStringPlaysNothing) {
  EXPECT_TRUE(format::ParseNotes("").empty());
  EXPECT_TRUE(format::ParseNotes("   T200 O3 L16  ").empty());
}

TEST(NotesTest, BadStringsRaiseIllegalFunctionCallBeforeAnythingPlays) {
  const char* bad[] = {"T31 A", "T256 A", "O7 A",  "L0 A", "L65 A", "P0",  "P",  "T",
                       "O",     "L",      "A65",   "A0",   "H",     "A,B", "X1", "O-1 A",
                       "A#-",   "T150 O1 L3 A L8 B O2 L8 C O1 P8 L8 A Q"};
  for (const char* s : bad) {
    int sounded = 0;
    try {
      format::PlayNotes(s, [&](int, int) { ++sounded; }, [&](int) { ++sounded; });
      ADD_FAILURE() << "no error for " << s;
    } catch (const format::Error& e) {
      EXPECT_EQ(ErrorNumberOf(e.code()), err::kIllegalFunctionCall) << s;
    }
    EXPECT_EQ(sounded, 0) << s;
  }
}

}  // namespace
}  // namespace console

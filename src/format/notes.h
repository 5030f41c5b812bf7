#pragma once
// The note-string player's notation: T tempo, O octave, L length, P rest, notes A to G.
#include <functional>
#include <string_view>
#include <vector>

namespace format {

// One step of a tune. A rest has hz 0 and soundMs 0; a note sounds for soundMs (7/8 of its
// length) and is silent for the rest of totalMs.
struct Note {
  int hz = 0;
  int soundMs = 0;
  int totalMs = 0;
  bool operator==(const Note&) const = default;
};

// The whole string is parsed before anything plays; a bad string raises 5.
//   T n  tempo, quarter notes per minute, 32-255 (start 120)
//   O n  octave 0-6, each from C up to B; octave 2 starts at middle C (start 4)
//   < >  one octave down or up
//   L n  later notes last 1/n of a whole note, 1-64 (start 4)
//   P n  a rest of 1/n, 1-64
//   A-G  a note, with # or + for sharp, - for flat, then an optional length 1-64
//   .    after a note or rest: half as long again (each point)
// Letters in either case; spaces are ignored.
std::vector<Note> ParseNotes(std::string_view notes);

// Plays a parsed string: tone for the sounding part of each note, rest for its silent part
// and for rests.
void PlayNotes(std::string_view notes, const std::function<void(int hz, int ms)>& tone,
               const std::function<void(int ms)>& rest);

}  // namespace format

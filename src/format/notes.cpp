#include "format/notes.h"

#include <cctype>
#include <string>

#include "format/error.h"
#include "format/exact_double.h"

namespace format {

namespace {

constexpr int kMinTempo = 32;
constexpr int kMaxTempo = 255;
constexpr int kMaxOctave = 6;
constexpr int kMaxLength = 64;

// Semitones above C of the letters A to G.
constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

// Every note's frequency in whole hertz, 220 * 2^(n / 12) rounded for the note n semitones from
// the A of octave 1 (equal temperament), from the flat of octave 0's C to the sharp of octave 6's
// B: a table rather than pow, which would bring in the maths library.
constexpr int kHz[] = {
    62,                                                                       // octave 0's C flat
    65,   69,   73,   78,   82,   87,   92,   98,   104,  110,  117,  123,   // octave 0
    131,  139,  147,  156,  165,  175,  185,  196,  208,  220,  233,  247,   // octave 1
    262,  277,  294,  311,  330,  349,  370,  392,  415,  440,  466,  494,   // octave 2
    523,  554,  587,  622,  659,  698,  740,  784,  831,  880,  932,  988,   // octave 3
    1047, 1109, 1175, 1245, 1319, 1397, 1480, 1568, 1661, 1760, 1865, 1976,  // octave 4
    2093, 2217, 2349, 2489, 2637, 2794, 2960, 3136, 3322, 3520, 3729, 3951,  // octave 5
    4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902,  // octave 6
    8372,                                                                     // octave 6's B sharp
};
static_assert(sizeof kHz / sizeof kHz[0] == (kMaxOctave + 1) * 12 + 2);

class Parser {
 public:
  explicit Parser(std::string_view text) {
    for (char c : text)
      if (c != ' ') text_.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }

  std::vector<Note> Run() {
    std::vector<Note> out;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c >= 'A' && c <= 'G') {
        int semitone = kSemitone[c - 'A'];
        if (Accept('#') || Accept('+')) {
          ++semitone;
        } else if (Accept('-')) {
          --semitone;
        }
        const int length = OptionalNumber(1, kMaxLength, length_);
        out.push_back(Sounding(semitone, Dotted(WholeMs() / length)));
      } else if (c == 'P') {
        const int length = Number(1, kMaxLength);
        const double ms = Dotted(WholeMs() / length);
        out.push_back({0, 0, Ms(ms)});
      } else if (c == 'T') {
        tempo_ = Number(kMinTempo, kMaxTempo);
      } else if (c == 'O') {
        octave_ = Number(0, kMaxOctave);
      } else if (c == 'L') {
        length_ = Number(1, kMaxLength);
      } else if (c == '>') {
        if (octave_ < kMaxOctave) ++octave_;
      } else if (c == '<') {
        if (octave_ > 0) --octave_;
      } else {
        Fail(ErrorCode::kBadArgument);
      }
    }
    return out;
  }

 private:
  bool Accept(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool AtDigit() const {
    return pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]));
  }

  int Number(int low, int high) {
    if (!AtDigit()) Fail(ErrorCode::kBadArgument);
    long value = 0;
    while (AtDigit()) {
      value = value * 10 + (text_[pos_++] - '0');
      if (value > high) Fail(ErrorCode::kBadArgument);
    }
    if (value < low) Fail(ErrorCode::kBadArgument);
    return static_cast<int>(value);
  }

  int OptionalNumber(int low, int high, int otherwise) {
    return AtDigit() ? Number(low, high) : otherwise;
  }

  double Dotted(double ms) {
    double add = ms / 2;
    while (Accept('.')) {
      ms += add;
      add /= 2;
    }
    return ms;
  }

  // A whole note is four quarter notes.
  double WholeMs() const { return 4 * 60000.0 / tempo_; }

  static int Ms(double ms) { return static_cast<int>(RoundHalfAway(ms)); }

  // Octave 2 is the one of middle C; semitone runs from -1 (C flat) to 12 (B sharp).
  Note Sounding(int semitone, double ms) const {
    return {kHz[octave_ * 12 + semitone + 1], Ms(ms * 7 / 8), Ms(ms)};
  }

  std::string text_;
  size_t pos_ = 0;
  int tempo_ = 120;
  int octave_ = 4;
  int length_ = 4;
};

}  // namespace

std::vector<Note> ParseNotes(std::string_view notes) { return Parser(notes).Run(); }

void PlayNotes(std::string_view notes, const std::function<void(int hz, int ms)>& tone,
               const std::function<void(int ms)>& rest) {
  for (const Note& n : ParseNotes(notes)) {
    if (n.hz > 0 && n.soundMs > 0) tone(n.hz, n.soundMs);
    if (n.totalMs > n.soundMs) rest(n.totalMs - n.soundMs);
  }
}

}  // namespace format

#pragma once
// The bytes that bring a terminal from one frame to the next. Pure: the terminal's control
// strings come in as a table, so the encoding is tested without a terminal. Only what is seen
// is sent: changed cells, colour changes merged into one sequence where the terminal's strings
// allow it, runs of blanks erased rather than written, and the cursor moved only while it shows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/terminal/frame.h"

namespace console {

// A terminal's control strings, already filled in with their parameters. An empty function or
// string means the terminal lacks it.
struct WireCaps {
  std::function<std::string(int row, int column)> cup;  // 0-based, required
  std::function<std::string(int column)> hpa;           // column on the same row
  std::function<std::string(int n)> cuf;                // n columns right
  std::function<std::string(int n)> ech;                // erase n cells in the current colours
  std::function<std::string(int colour)> setaf;
  std::function<std::string(int colour)> setab;
  std::string sgr0, bold, reverse;
  std::string civis, cnorm;
  std::string clear;              // clear the screen (in the current background when bce)
  bool backColourErase = false;   // bce: erased cells take the current background
  bool autoMargins = true;        // am: writing the last column may wrap
  bool newlineGlitch = true;      // xenl: the wrap waits for the next character
  int colours = 16;               // 0, 8, or 16 and more
  // Glyphs as UTF-8. Otherwise each glyph is one byte: the terminal's own for it where its
  // character set has one (`native`), a line of its line-drawing set for a frame, else an ASCII
  // stand-in.
  bool utf8 = true;
  std::function<std::optional<char>(char32_t glyph)> native;
  std::string acsc;               // line-drawing set: pairs of VT100 letter and the byte to send
  std::string smacs, rmacs;       // into and out of the line-drawing set
  std::string enter;              // the modes the program needs, sent with every whole screen
  int height = 25, width = 80;    // the terminal's size
};

// What the terminal is known to be in after the last bytes sent.
struct WireState {
  std::optional<int> row, column;  // cursor; empty when unknown
  std::optional<Style> style;      // attributes; empty when unknown
  std::optional<bool> cursorShown;
  std::optional<bool> lineDrawing;  // in the line-drawing set
};

// An ASCII stand-in for a glyph a terminal without Unicode cannot show.
char PlainGlyph(char32_t glyph);

// The VT100 line-drawing letter ("lqkxmj" ...) for a frame glyph, double lines as single ones;
// 0 for any other glyph.
char LineDrawingLetter(char32_t glyph);

class WireEncoder {
 public:
  explicit WireEncoder(WireCaps caps) : caps_(std::move(caps)) {}
  const WireCaps& caps() const { return caps_; }
  void Resize(int rows, int columns) {
    caps_.height = rows;
    caps_.width = columns;
  }
  WireState& state() { return state_; }
  void SetEnter(std::string enter) { caps_.enter = std::move(enter); }

  // The whole terminal: border colour around the frame at (originRow, originColumn), then the
  // frame. Nothing about the terminal's contents is assumed.
  std::string Full(const Frame& frame, int originRow, int originColumn);
  // Only what differs between `before` (what the terminal shows) and `after`.
  std::string Update(const Frame& before, const Frame& after, int originRow, int originColumn);
  // Text on a cleared screen in the terminal's own colours (the too-small message).
  std::string Message(const std::string* lines, int count);

 private:
  void MoveTo(std::string& out, int row, int column);
  void SetStyle(std::string& out, const Style& style);
  void Cells(std::string& out, const Frame& frame, int frameRow, int first, int length, int originRow,
             int originColumn);
  void Glyph(std::string& out, char32_t glyph, int row, int column);
  void NarrowGlyph(std::string& out, char32_t glyph);
  void LineDrawing(std::string& out, bool on);
  // After the attributes were reset: the line-drawing set may have gone with them.
  void AfterReset();
  void Cursor(std::string& out, const Frame& frame, int originRow, int originColumn);
  Style CellStyle(const ShownCell& cell, char32_t& glyph) const;

  WireCaps caps_;
  WireState state_;
};

}  // namespace console

#include "console/terminal/wire.h"

#include <algorithm>
#include <vector>

#include "format/cp437.h"

namespace console {

namespace {

// The parameters of a plain "ESC [ params m" string; empty when it is anything else.
std::optional<std::string> SgrParameters(const std::string& s) {
  // The shortest match is four bytes, such as "\x1b[1m", which gives "1". The bare reset "\x1b[m"
  // is turned down, so an empty parameter never gets into a merged list.
  if (s.size() < 4 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return std::nullopt;
  const std::string params = s.substr(2, s.size() - 3);
  if (params.empty() || params.find_first_not_of("0123456789;") != std::string::npos) return std::nullopt;
  return params;
}

// Several attribute strings as one sequence when all of them are plain SGR sequences.
std::string Combined(const std::vector<std::string>& parts) {
  // Bold, foreground 7 and background 4 as "\x1b[1m", "\x1b[37m" and "\x1b[44m" take 14 bytes;
  // merged into "\x1b[1;37;44m" they take 10.
  if (parts.size() < 2) return parts.empty() ? std::string() : parts[0];
  std::string params;
  for (const std::string& p : parts) {
    const auto one = SgrParameters(p);
    // A single part of another form makes the whole list go out unmerged, in its given order.
    if (!one) {
      std::string all;
      for (const std::string& q : parts) all += q;
      return all;
    }
    if (!params.empty()) params += ';';
    params += *one;
  }
  return "\x1b[" + params + "m";
}

bool Blank(char32_t glyph) { return glyph == U' '; }

}  // namespace

char PlainGlyph(char32_t g) {
  if (g < 0x80) return static_cast<char>(g);
  if (const auto byte = format::UnicodeToCp437(g)) return format::Cp437ToAscii(*byte);
  return '?';
}

// The range test after the switch covers 27 code points, nine shapes of three: U+2554 is offset 2,
// index 0, 'l'; U+256C is offset 26, index 8, 'n'.
char LineDrawingLetter(char32_t g) {
  switch (g) {
    case U'\u2500': case U'\u2550': return 'q';
    case U'\u2502': case U'\u2551': return 'x';
    case U'\u250C': return 'l';
    case U'\u2510': return 'k';
    case U'\u2514': return 'm';
    case U'\u2518': return 'j';
    case U'\u251C': return 't';
    case U'\u2524': return 'u';
    case U'\u252C': return 'w';
    case U'\u2534': return 'v';
    case U'\u253C': return 'n';
    default: break;
  }
  // The double and mixed lines come in threes of one shape each, from "╒╓╔" to "╪╫╬".
  if (g >= 0x2552 && g <= 0x256C) return "lkmjtuwvn"[(g - 0x2552) / 3];
  return 0;
}

// Callers must draw the glyph handed back here, not the cell's own, since invisible text is turned
// into a blank.
Style WireEncoder::CellStyle(const ShownCell& cell, char32_t& glyph) const {
  Style style = StyleFor(cell.fg, cell.bg, caps_.colours);
  glyph = cell.glyph;
  // Text in its own background colour cannot be seen: it is a blank.
  if (caps_.colours && style.fg == style.bg && !style.bold) {
    // Text of colour 4 on 4 becomes a blank of 7 on 4, the same style as an ordinary blank there,
    // so Cells can join both into one run. Bold is left out because many terminals brighten bold
    // text, which would then show.
    glyph = U' ';
    style.fg = style.bg == 7 ? 0 : 7;
  }
  return style;
}

void WireEncoder::MoveTo(std::string& out, int row, int column) {
  if (state_.row == row && state_.column == column) return;
  // The absolute move is the fallback, and a candidate replaces it only when strictly shorter.
  std::string best = caps_.cup(row, column);
  auto consider = [&best](std::string s) {
    if (!s.empty() && s.size() < best.size()) best = std::move(s);
  };
  // The shorter moves stay on the current row, so they are tried only when the tracked row matches
  // and the column is known.
  if (state_.row == row && state_.column) {
    if (column == 0) consider("\r");
    if (caps_.hpa) consider(caps_.hpa(column));
    if (caps_.cuf && column > *state_.column) consider(caps_.cuf(column - *state_.column));
  }
  out += best;
  state_.row = row;
  state_.column = column;
}

void WireEncoder::SetStyle(std::string& out, const Style& style) {
  if (state_.style == style) return;
  std::vector<std::string> parts;
  // The table has no string that turns off bold or reverse alone, so dropping either one takes a
  // full reset, as does an unknown style.
  const bool reset = !state_.style || (state_.style->bold && !style.bold) || (state_.style->reverse && !style.reverse);
  if (reset) {
    // After a reset the colours are the terminal's own, whatever they are: set both.
    out += caps_.sgr0;
    AfterReset();
    if (style.bold) parts.push_back(caps_.bold);
    if (style.reverse) parts.push_back(caps_.reverse);
    if (caps_.colours) {
      parts.push_back(caps_.setaf(style.fg));
      parts.push_back(caps_.setab(style.bg));
    }
  } else {
    const Style& now = *state_.style;
    if (style.bold && !now.bold) parts.push_back(caps_.bold);
    if (style.reverse && !now.reverse) parts.push_back(caps_.reverse);
    if (caps_.colours && style.fg != now.fg) parts.push_back(caps_.setaf(style.fg));
    if (caps_.colours && style.bg != now.bg) parts.push_back(caps_.setab(style.bg));
  }
  out += Combined(parts);
  state_.style = style;
}

void WireEncoder::AfterReset() {
  if (caps_.utf8) return;
  // If sgr0 itself contains rmacs, the terminal is known to be back in its normal set. Otherwise
  // the set is unknown and the next glyph sends a switch.
  if (!caps_.rmacs.empty() && caps_.sgr0.find(caps_.rmacs) != std::string::npos)
    state_.lineDrawing = false;
  else
    state_.lineDrawing.reset();
}

void WireEncoder::LineDrawing(std::string& out, bool on) {
  // An unknown state equals neither true nor false, so the string is then sent.
  if (state_.lineDrawing == on) return;
  out += on ? caps_.smacs : caps_.rmacs;
  state_.lineDrawing = on;
}

void WireEncoder::NarrowGlyph(std::string& out, char32_t glyph) {
  std::optional<char> byte;
  if (glyph < 0x80) byte = static_cast<char>(glyph);
  else if (caps_.native) byte = caps_.native(glyph);
  if (!byte && !caps_.smacs.empty() && !caps_.rmacs.empty()) {
    if (const char letter = LineDrawingLetter(glyph)) {
      for (size_t i = 0; i + 1 < caps_.acsc.size(); i += 2) {
        if (caps_.acsc[i] != letter) continue;
        LineDrawing(out, true);
        out.push_back(caps_.acsc[i + 1]);
        return;
      }
    }
  }
  // Ordinary bytes need the normal set: a 'q' sent in the line-drawing set would appear as a
  // horizontal line.
  if (state_.lineDrawing != false && !caps_.rmacs.empty()) LineDrawing(out, false);
  out.push_back(byte ? *byte : PlainGlyph(glyph));
}

void WireEncoder::Glyph(std::string& out, char32_t glyph, int row, int column) {
  if (caps_.utf8)
    format::AppendUtf8(out, glyph);
  else
    NarrowGlyph(out, glyph);
  state_.row = row;
  state_.column = column + 1;
  // At the last column the terminal may be about to wrap: the next move must not count on it.
  if (column + 1 >= caps_.width) state_.row.reset(), state_.column.reset();
}

void WireEncoder::Cells(std::string& out, const Frame& frame, int frameRow, int first, int length, int originRow,
                        int originColumn) {
  const auto& cells = frame.cells[static_cast<size_t>(frameRow)];
  const int row = originRow + frameRow;
  const int end = first + length;
  // Without back colour erase, erased cells would lose the background wanted here, so blanks are
  // then written as spaces.
  const bool canErase = caps_.ech && caps_.backColourErase;
  for (int i = first; i < end;) {
    char32_t glyph;
    const Style style = CellStyle(cells[static_cast<size_t>(i)], glyph);
    const int column = originColumn + i;
    // Writing the bottom-right cell of a terminal that wraps at once would scroll it.
    if (caps_.autoMargins && !caps_.newlineGlitch && row == caps_.height - 1 && column == caps_.width - 1) {
      ++i;
      continue;
    }
    if (Blank(glyph)) {
      // The blanks that follow in the same colours (the terminal keeps even a blank's foreground,
      // which a later character typed over it would show).
      int j = i + 1;
      while (j < end) {
        char32_t g;
        const Style s = CellStyle(cells[static_cast<size_t>(j)], g);
        if (!Blank(g) || !(s == style)) break;
        ++j;
      }
      const int n = j - i;
      if (canErase && !style.reverse) {
        const std::string erase = caps_.ech(n);
        // Erasing does not move the cursor, so when more cells follow, the jump over the gap
        // counts too. With "\x1b[10X" and "\x1b[10C", ten blanks inside a run cost 5 + 5 bytes, no
        // less than ten spaces, and are written; at the end of the run the erase alone costs 5 and
        // wins.
        const size_t after = j < end && caps_.cuf ? caps_.cuf(n).size() : 0;
        if (erase.size() + after < static_cast<size_t>(n)) {
          MoveTo(out, row, column);
          SetStyle(out, style);
          // The tracked column stays at the start of the gap, so the next MoveTo makes the jump.
          out += erase;
          i = j;
          continue;
        }
      }
      MoveTo(out, row, column);
      SetStyle(out, style);
      for (int k = i; k < j; ++k) Glyph(out, U' ', row, originColumn + k);
      i = j;
      continue;
    }
    MoveTo(out, row, column);
    SetStyle(out, style);
    Glyph(out, glyph, row, column);
    ++i;
  }
}

void WireEncoder::Cursor(std::string& out, const Frame& frame, int originRow, int originColumn) {
  if (frame.cursorShown) {
    // Moved before it is shown, so it does not appear at the old place first.
    MoveTo(out, originRow + frame.cursorRow, originColumn + frame.cursorColumn);
    if (state_.cursorShown != true) out += caps_.cnorm;
    state_.cursorShown = true;
    return;
  }
  // A hidden cursor stays wherever the last cell left it.
  if (state_.cursorShown != false) out += caps_.civis;
  state_.cursorShown = false;
}

std::string WireEncoder::Full(const Frame& frame, int originRow, int originColumn) {
  std::string out = caps_.enter;
  // With the style forgotten, SetStyle below begins with a reset and sets everything afresh.
  state_.style.reset();
  if (!caps_.utf8) state_.lineDrawing.reset();
  // Hidden while the whole screen is drawn again.
  if (state_.cursorShown != false) out += caps_.civis;
  state_.cursorShown = false;
  const Style border = StyleFor(7, frame.border, caps_.colours);
  // Has to come before the clear, which fills the screen with the current background on terminals
  // that support it.
  SetStyle(out, border);
  out += caps_.clear;
  state_.row.reset();
  state_.column.reset();
  // No border is visible when the terminal is no larger than the frame and the frame starts at its
  // corner.
  const bool frameFills = originRow == 0 && originColumn == 0 && caps_.height <= kRows && caps_.width <= kMaxColumns;
  if (!frameFills && !(caps_.backColourErase && !caps_.clear.empty())) {
    // The clear left the terminal's own background: paint the border by hand.
    for (int r = 0; r < caps_.height; ++r) {
      const bool inside = r >= originRow && r < originRow + kRows;
      for (int c = 0; c < caps_.width; ++c) {
        if (inside && c >= originColumn && c < originColumn + kMaxColumns) {
          // Jumps to the frame's last column; the loop's own step then lands on the first border
          // cell to its right.
          c = originColumn + kMaxColumns - 1;
          continue;
        }
        if (caps_.autoMargins && !caps_.newlineGlitch && r == caps_.height - 1 && c == caps_.width - 1) continue;
        MoveTo(out, r, c);
        SetStyle(out, border);
        Glyph(out, U' ', r, c);
      }
    }
  }
  if (caps_.backColourErase && !caps_.clear.empty()) {
    // The clear left blanks in the border colours: only what differs from them is drawn.
    Frame cleared;
    for (auto& row : cleared.cells) row.fill(ShownCell{U' ', 7, frame.border, false});
    for (const Run& run : ChangedRuns(cleared, frame))
      Cells(out, frame, run.row, run.column, run.length, originRow, originColumn);
  } else {
    // With the background left by the clear unknown, every cell of the frame is drawn, blanks
    // included.
    for (int r = 0; r < kRows; ++r) Cells(out, frame, r, 0, kMaxColumns, originRow, originColumn);
  }
  Cursor(out, frame, originRow, originColumn);
  return out;
}

std::string WireEncoder::Update(const Frame& before, const Frame& after, int originRow, int originColumn) {
  std::string out;
  for (const Run& run : ChangedRuns(before, after))
    Cells(out, after, run.row, run.column, run.length, originRow, originColumn);
  // Drawing cells moves the terminal's cursor, so a visible one is put back each time; this adds
  // nothing if it is already in place.
  if (before.cursorShown != after.cursorShown || after.cursorShown)
    Cursor(out, after, originRow, originColumn);
  return out;
}

std::string WireEncoder::Message(const std::string* lines, int count) {
  std::string out;
  // Also sent when the set is unknown, or the message letters could come out as line pieces.
  if (!caps_.utf8 && state_.lineDrawing != false) out += caps_.rmacs;
  out += caps_.sgr0 + caps_.clear;
  state_.lineDrawing = caps_.utf8 ? std::nullopt : std::optional<bool>(false);
  state_.style.reset();
  state_.row.reset();
  state_.column.reset();
  const int top = std::max(0, (caps_.height - count) / 2);
  for (int i = 0; i < count && top + i < caps_.height; ++i) {
    // One column short of the width, so the text never reaches the last column and cannot wrap.
    const std::string text = lines[i].substr(0, static_cast<size_t>(std::max(0, caps_.width - 1)));
    const int column = std::max(0, (caps_.width - static_cast<int>(text.size())) / 2);
    // Sent directly, not through MoveTo, so the tracked position stays unknown and the next move
    // is an absolute one.
    out += caps_.cup(top + i, column);
    out += text;
  }
  out += caps_.civis;
  state_.cursorShown = false;
  return out;
}

}  // namespace console

#include "console/terminal/wire.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace console {
namespace {

std::string Format(const char* pattern, int a, int b = 0) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, a, b);
  return buffer;
}

// The strings of an xterm-like terminal with 16 colours.
WireCaps Xterm() {
  WireCaps c;
  c.cup = [](int r, int col) { return Format("\x1b[%d;%dH", r + 1, col + 1); };
  c.hpa = [](int col) { return Format("\x1b[%dG", col + 1); };
  c.cuf = [](int n) { return Format("\x1b[%dC", n); };
  c.ech = [](int n) { return Format("\x1b[%dX", n); };
  c.setaf = [](int n) { return n < 8 ? Format("\x1b[3%dm", n) : Format("\x1b[9%dm", n - 8); };
  c.setab = [](int n) { return n < 8 ? Format("\x1b[4%dm", n) : Format("\x1b[10%dm", n - 8); };
  c.sgr0 = "\x1b(B\x1b[m";
  c.bold = "\x1b[1m";
  c.reverse = "\x1b[7m";
  c.civis = "\x1b[?25l";
  c.cnorm = "\x1b[?12l\x1b[?25h";
  c.clear = "\x1b[H\x1b[2J";
  c.backColourErase = true;
  return c;
}

// Just enough of a terminal to replay what the encoder sends: cursor addressing, erasing,
// colours and UTF-8 text, with the wrap of an auto-margin terminal.
class Terminal {
 public:
  struct Cell {
    char32_t glyph = U' ';
    int fg = -1, bg = -1;
    bool bold = false, reverse = false;
    bool operator==(const Cell&) const = default;
  };
  Terminal(int height, int width, bool newlineGlitch = true)
      : height_(height), width_(width), xenl_(newlineGlitch), cells_(static_cast<size_t>(height * width)) {}

  void Feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = Escape(bytes, i);
        continue;
      }
      if (b == '\r') {
        column_ = 0;
        pending_ = false;
        ++i;
        continue;
      }
      char32_t cp = b;
      size_t extra = 0;
      if (b >= 0xF0) cp = b & 0x07, extra = 3;
      else if (b >= 0xE0) cp = b & 0x0F, extra = 2;
      else if (b >= 0xC0) cp = b & 0x1F, extra = 1;
      for (size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
      i += extra + 1;
      Put(cp);
    }
  }
  const Cell& At(int r, int c) const { return cells_[static_cast<size_t>(r * width_ + c)]; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursorShown() const { return cursorShown_; }
  int scrolls() const { return scrolls_; }

 private:
  void Put(char32_t cp) {
    if (lineDrawing_ && cp >= 0x60 && cp < 0x7F) {
      // The lines a frame uses; any other letter here is one sent in the wrong set.
      const std::u32string lines = U"┘┐┌└┼??─??├┤┴┬│";
      cp = cp >= U'j' && cp <= U'x' && lines[cp - U'j'] != U'?' ? lines[cp - U'j'] : U'\uFFFD';
    }
    if (pending_) {
      pending_ = false;
      column_ = 0;
      if (++row_ == height_) Scroll();
    }
    cells_[static_cast<size_t>(row_ * width_ + column_)] = {cp, fg_, bg_, bold_, reverse_};
    if (column_ + 1 < width_) {
      ++column_;
    } else if (xenl_) {
      pending_ = true;
    } else {
      column_ = 0;
      if (++row_ == height_) Scroll();
    }
  }
  void Scroll() {
    ++scrolls_;
    row_ = height_ - 1;
    cells_.erase(cells_.begin(), cells_.begin() + width_);
    cells_.resize(static_cast<size_t>(height_ * width_));
  }
  size_t Escape(const std::string& s, size_t i) {
    if (s[i + 1] == '(') {  // G0: the VT100 line-drawing set or ASCII
      lineDrawing_ = s[i + 2] == '0';
      return i + 3;
    }
    EXPECT_EQ(s[i + 1], '[') << "unknown escape at " << i;
    size_t j = i + 2;
    const bool priv = s[j] == '?';
    if (priv) ++j;
    std::vector<int> params;
    std::string number;
    for (; j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';'); ++j) {
      if (s[j] == ';') {
        params.push_back(number.empty() ? 0 : std::stoi(number));
        number.clear();
      } else {
        number += s[j];
      }
    }
    params.push_back(number.empty() ? 0 : std::stoi(number));
    const char op = s[j];
    auto p = [&](size_t k, int fallback) { return k < params.size() && params[k] ? params[k] : fallback; };
    pending_ = false;
    if (priv) {
      if (params[0] == 25) cursorShown_ = op == 'h';
    } else if (op == 'H') {
      row_ = p(0, 1) - 1;
      column_ = p(1, 1) - 1;
    } else if (op == 'G') {
      column_ = p(0, 1) - 1;
    } else if (op == 'C') {
      column_ = std::min(width_ - 1, column_ + p(0, 1));
    } else if (op == 'X') {
      for (int k = 0; k < p(0, 1) && column_ + k < width_; ++k)
        cells_[static_cast<size_t>(row_ * width_ + column_ + k)] = {U' ', fg_, bg_, false, false};
    } else if (op == 'J') {
      for (auto& c : cells_) c = {U' ', -1, bce_ ? bg_ : -1, false, false};
    } else if (op == 'm') {
      for (int v : params) {
        if (v == 0) fg_ = bg_ = -1, bold_ = reverse_ = false;
        else if (v == 1) bold_ = true;
        else if (v == 7) reverse_ = true;
        else if (v >= 30 && v <= 37) fg_ = v - 30;
        else if (v >= 90 && v <= 97) fg_ = v - 90 + 8;
        else if (v >= 40 && v <= 47) bg_ = v - 40;
        else if (v >= 100 && v <= 107) bg_ = v - 100 + 8;
        else ADD_FAILURE() << "unexpected SGR " << v;
      }
    } else {
      ADD_FAILURE() << "unexpected sequence ending in " << op;
    }
    return j + 1;
  }

  int height_, width_;
  bool xenl_;
  bool bce_ = true;
  std::vector<Cell> cells_;
  int row_ = 0, column_ = 0;
  bool pending_ = false;
  bool lineDrawing_ = false;
  int fg_ = -1, bg_ = -1;
  bool bold_ = false, reverse_ = false;
  bool cursorShown_ = true;
  int scrolls_ = 0;
};

// Every cell of the terminal shows what the frame asks for, in terminal colours (none on a
// terminal without colour, where bold and reverse stand in for them).
void ExpectShows(const Terminal& t, const Frame& f, int originRow = 0, int originColumn = 0, int colours = 16,
                 const std::function<char32_t(char32_t)>& shownAs = {}) {
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kMaxColumns; ++c) {
      const ShownCell& cell = f.cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      const Style style = StyleFor(cell.fg, cell.bg, colours);
      const Terminal::Cell& got = t.At(originRow + r, originColumn + c);
      const bool invisible = colours && style.fg == style.bg && !style.bold;
      const char32_t glyph = invisible ? U' ' : shownAs ? shownAs(cell.glyph) : cell.glyph;
      ASSERT_EQ(got.glyph, glyph) << "row " << r << " column " << c;
      ASSERT_EQ(got.bg, colours ? style.bg : -1) << "row " << r << " column " << c;
      ASSERT_EQ(got.reverse, style.reverse) << "row " << r << " column " << c;
      // A blank's foreground and boldness do not show.
      if (!invisible && cell.glyph != U' ') {
        ASSERT_EQ(got.fg, colours ? style.fg : -1) << "row " << r << " column " << c;
        ASSERT_EQ(got.bold, style.bold) << "row " << r << " column " << c;
      }
    }
  }
  EXPECT_EQ(t.cursorShown(), f.cursorShown);
  if (f.cursorShown) {
    EXPECT_EQ(t.row(), originRow + f.cursorRow);
    EXPECT_EQ(t.column(), originColumn + f.cursorColumn);
  }
}

void Paint(Frame& f, int row, int column, const std::u32string& text, uint8_t fg, uint8_t bg) {
  for (size_t i = 0; i < text.size(); ++i) f.cells[static_cast<size_t>(row)][static_cast<size_t>(column) + i] = {text[i], fg, bg, false};
}

// The main menu's two 49-column rows: one leaves the bar, the other takes it.
std::pair<Frame, Frame> HighlightMove() {
  const std::u32string male = U"                     Male                        ";
  const std::u32string female = U"                    Female                       ";
  Frame before;
  Paint(before, 9, 16, male, 10, 0);
  Paint(before, 10, 16, female, 0, 7);
  Frame after = before;
  Paint(after, 9, 16, male, 0, 7);
  Paint(after, 10, 16, female, 10, 0);
  return {before, after};
}

TEST(Wire, AHighlightMoveSendsOnlyWhatShowsInFewBytes) {
  WireEncoder wire(Xterm());
  const auto [before, after] = HighlightMove();
  Terminal t(25, 80);
  t.Feed(wire.Full(before, 0, 0));
  ExpectShows(t, before);

  const std::string bytes = wire.Update(before, after, 0, 0);
  t.Feed(bytes);
  ExpectShows(t, after);
  EXPECT_LE(bytes.size(), 100u) << bytes;
  // Nothing invisible: no reset of the attributes, no cursor sequence for a hidden cursor, and each
  // colour change one sequence.
  EXPECT_EQ(bytes.find("\x1b[m"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("\x1b[?25"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\x1b[92;40m"), std::string::npos) << bytes;
  // Two sequences in a row would be a colour change split in two.
  EXPECT_FALSE(std::regex_search(bytes, std::regex("\x1b\\[[0-9;]*m\x1b\\[[0-9;]*m"))) << bytes;

  // Back again: the colours left by the last row are used as they are.
  const std::string back = wire.Update(after, before, 0, 0);
  t.Feed(back);
  ExpectShows(t, before);
  EXPECT_LE(back.size(), 100u);
  EXPECT_NE(back.find("\x1b[30;47m"), std::string::npos) << back;
  EXPECT_EQ(wire.Update(before, before, 0, 0), "");
}

TEST(Wire, TheCursorIsPlacedOnlyWhileItShows) {
  WireEncoder wire(Xterm());
  Frame hidden;
  Paint(hidden, 3, 5, U"NAME", 7, 0);
  Terminal t(25, 80);
  t.Feed(wire.Full(hidden, 0, 0));
  Frame typing = hidden;
  typing.cursorShown = true;
  typing.cursorRow = 3;
  typing.cursorColumn = 19;
  std::string bytes = wire.Update(hidden, typing, 0, 0);
  t.Feed(bytes);
  ExpectShows(t, typing);
  EXPECT_EQ(bytes, "\x1b[20G\x1b[?12l\x1b[?25h");  // on the row the last cell left it

  Frame typed = typing;
  Paint(typed, 3, 19, U"X", 7, 0);
  typed.cursorColumn = 20;
  bytes = wire.Update(typing, typed, 0, 0);
  t.Feed(bytes);
  ExpectShows(t, typed);
  EXPECT_EQ(bytes, "X");  // the character moves the cursor where it must be

  bytes = wire.Update(typed, hidden, 0, 0);
  t.Feed(bytes);
  ExpectShows(t, hidden);
  EXPECT_EQ(bytes.find("H"), std::string::npos) << bytes;  // no move once hidden
}

TEST(Wire, ColourStringsThatAreNotPlainSgrStaySeparate) {
  WireCaps caps = Xterm();
  caps.setab = [](int n) { return Format("\x1b[48;5;%dm", n); };
  caps.setaf = [](int n) { return Format("\x1b]%dx", n); };  // not a CSI ... m string
  WireEncoder wire(caps);
  Frame f;
  Paint(f, 0, 0, U"A", 14, 1);
  const std::string bytes = wire.Full(f, 0, 0);
  EXPECT_NE(bytes.find("\x1b]11x\x1b[48;5;4m"), std::string::npos) << bytes;
}

// Without back-colour erase an erased cell would lose its background: blanks are written.
TEST(Wire, WithoutBackColourEraseBlanksAreWritten) {
  WireCaps caps = Xterm();
  caps.backColourErase = false;
  WireEncoder wire(caps);
  const auto [before, after] = HighlightMove();
  const std::string bytes = wire.Update(before, after, 0, 0);
  EXPECT_EQ(bytes.find('X'), std::string::npos) << bytes;
  EXPECT_NE(bytes.find(std::string(20, ' ')), std::string::npos) << bytes;
}

// A terminal that wraps as soon as its last cell is written would scroll: that cell is left.
TEST(Wire, TheLastCellOfATerminalThatWrapsAtOnceIsLeftAlone) {
  WireCaps caps = Xterm();
  caps.newlineGlitch = false;
  caps.backColourErase = false;
  WireEncoder wire(caps);
  Frame f;
  for (int r = 0; r < kRows; ++r) Paint(f, r, 0, std::u32string(80, U'#'), 7, 1);
  Terminal t(25, 80, false);
  t.Feed(wire.Full(f, 0, 0));
  EXPECT_EQ(t.scrolls(), 0);
  EXPECT_EQ(t.At(24, 78).glyph, U'#');
  EXPECT_EQ(t.At(0, 0).glyph, U'#');
}

// Runs of one glyph in one colour pair, at random places.
void PaintRandomRuns(std::mt19937& random, Frame& f, int changes, const std::u32string& glyphs, int longest) {
  for (int k = 0; k < changes; ++k) {
    const int r = static_cast<int>(random() % kRows);
    const int c = static_cast<int>(random() % kMaxColumns);
    const int length = static_cast<int>(random() % static_cast<unsigned>(longest)) + 1;
    const char32_t g = glyphs[random() % glyphs.size()];
    const auto fg = static_cast<uint8_t>(random() % 16);
    const auto bg = static_cast<uint8_t>(random() % 8);
    for (int i = c; i < std::min(kMaxColumns, c + length); ++i)
      f.cells[static_cast<size_t>(r)][static_cast<size_t>(i)] = {g, fg, bg, false};
  }
}

// Random screens, one after another, on a terminal larger than the frame: whatever changed, the
// terminal ends up showing the frame.
class WireColours : public ::testing::TestWithParam<int> {};

TEST_P(WireColours, ReplayedUpdatesAlwaysShowTheFrame) {
  const int colours = GetParam();
  std::mt19937 random(20261224);
  WireCaps caps = Xterm();
  caps.colours = colours;
  caps.height = 30;
  caps.width = 100;
  WireEncoder wire(caps);
  const std::u32string glyphs = {U' ', U'A', U'z', U'\u2550', U'\u2007', U'\u263A'};
  auto randomise = [&](Frame& f, int changes) {
    PaintRandomRuns(random, f, changes, glyphs, 30);
    f.cursorShown = random() % 2 == 0;
    f.cursorRow = static_cast<int>(random() % kRows);
    f.cursorColumn = static_cast<int>(random() % kMaxColumns);
  };
  Frame shown;
  randomise(shown, 200);
  Terminal t(30, 100);
  t.Feed(wire.Full(shown, 2, 10));
  ExpectShows(t, shown, 2, 10, colours);
  for (int step = 0; step < 300; ++step) {
    Frame next = shown;
    randomise(next, static_cast<int>(random() % 8));
    t.Feed(wire.Update(shown, next, 2, 10));
    ExpectShows(t, next, 2, 10, colours);
    if (HasFailure()) FAIL() << "step " << step;
    shown = next;
  }
  // Around the frame: the border colour.
  EXPECT_EQ(t.At(0, 0).bg, colours ? 0 : -1);
  EXPECT_EQ(t.At(29, 99).bg, colours ? 0 : -1);
}

// xterm's line-drawing set, as its terminfo entry gives it.
WireCaps NarrowXterm() {
  WireCaps c = Xterm();
  c.utf8 = false;
  c.acsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  c.smacs = "\x1b(0";
  c.rmacs = "\x1b(B";
  return c;
}

// Without UTF-8 each glyph is one byte: the terminal's own character where it has one, a frame
// in its line drawing (double lines as single ones), else an ASCII stand-in.
TEST(Wire, WithoutUtf8EachGlyphIsOneByteTheTerminalCanShow) {
  struct Case {
    std::string name;
    std::function<void(WireCaps&)> terminal;
    std::string row;  // what "╔═é☺╗x" is sent as
  };
  const Case cases[] = {
      {"UTF-8", [](WireCaps& c) { c = Xterm(); }, "╔═é☺╗x"},
      {"line drawing", [](WireCaps&) {}, "\x1b(0lq\x1b(Be@\x1b(0k\x1b(Bx"},
      {"Latin-1 letters",
       [](WireCaps& c) {
         c.native = [](char32_t g) { return g == U'é' ? std::optional<char>('\xe9') : std::nullopt; };
       },
       "\x1b(0lq\x1b(B\xe9@\x1b(0k\x1b(Bx"},
      {"other bytes for the lines", [](WireCaps& c) { c.acsc = "lZqYkX"; }, "\x1b(0ZY\x1b(Be@\x1b(0X\x1b(Bx"},
      {"no corners in the set", [](WireCaps& c) { c.acsc = "qqxx"; }, "+\x1b(0q\x1b(Be@+x"},
      {"no line drawing", [](WireCaps& c) { c.smacs.clear(); }, "+=e@+x"},
  };
  for (const Case& c : cases) {
    WireCaps caps = NarrowXterm();
    c.terminal(caps);
    WireEncoder wire(caps);
    Frame f;
    Paint(f, 0, 0, U"╔═é☺╗x", 7, 0);
    const std::string bytes = wire.Full(f, 0, 0);
    EXPECT_NE(bytes.find("\x1b[1;1H" + c.row), std::string::npos) << c.name << ": " << bytes;
    if (caps.utf8) continue;
    for (unsigned char b : bytes) EXPECT_TRUE(b < 0x80 || b == 0xE9) << c.name << ": byte " << int{b};
  }
}

// A terminal reset behind the program's back (a stop and resume, a resize) is asked for its
// modes again with the whole screen.
TEST(Wire, EveryWholeScreenAsksForTheModesFirst) {
  WireCaps caps = NarrowXterm();
  caps.enter = "\x1b(B\x1b[?1036h";
  WireEncoder wire(caps);
  Frame f;
  Paint(f, 1, 1, U"A", 7, 0);
  EXPECT_TRUE(wire.Full(f, 0, 0).starts_with(caps.enter));
  EXPECT_TRUE(wire.Full(f, 0, 0).starts_with(caps.enter));
  EXPECT_EQ(wire.Update(f, f, 0, 0), "");
}

// Random screens through the line-drawing set: whatever the set was left in, each cell shows its
// line or its stand-in, and the too-small message comes out in plain letters; with a reset of
// the attributes that leaves the set too, and with one that keeps it (8 colours: bold comes and
// goes, and each time the attributes are reset).
TEST(Wire, ReplayedUpdatesThroughTheLineDrawingSetShowEveryCell) {
  for (const std::string sgr0 : {"\x1b(B\x1b[m", "\x1b[m"}) {
    SCOPED_TRACE(sgr0.size());
    std::mt19937 random(20261225);
    WireCaps caps = NarrowXterm();
    caps.sgr0 = sgr0;
    caps.colours = 8;
    WireEncoder wire(caps);
    const std::u32string glyphs = {U' ', U'q', U'x', U'═', U'│', U'╔', U'\u2007', U'☺'};
    auto shownAs = [](char32_t g) -> char32_t {
      switch (g) {
        case U'═': return U'─';
        case U'╔': return U'┌';
        case U'\u2007': return U' ';
        case U'☺': return U'@';
        default: return g;
      }
    };
    auto randomise = [&](Frame& f, int changes) { PaintRandomRuns(random, f, changes, glyphs, 20); };
    Frame shown;
    randomise(shown, 200);
    Terminal t(25, 80);
    t.Feed(wire.Full(shown, 0, 0));
    ExpectShows(t, shown, 0, 0, 8, shownAs);
    for (int step = 0; step < 300; ++step) {
      Frame next = shown;
      randomise(next, static_cast<int>(random() % 8));
      t.Feed(wire.Update(shown, next, 0, 0));
      ExpectShows(t, next, 0, 0, 8, shownAs);
      if (HasFailure()) FAIL() << "step " << step;
      shown = next;
    }
    // The last cell sent a line: the message must leave the set.
    Frame last = shown;
    last.cells[5][5] = {U'═', 15, 1, false};
    t.Feed(wire.Update(shown, last, 0, 0));
    const std::string message[] = {"too small"};
    t.Feed(wire.Message(message, 1));
    EXPECT_EQ(t.At(12, 35).glyph, U't');
    EXPECT_EQ(t.At(12, 36).glyph, U'o');
  }
}

// 16 colours; 8 with bold for the bright ones; none, with reverse for a coloured background.
INSTANTIATE_TEST_SUITE_P(Terminals, WireColours, ::testing::Values(16, 8, 0));

}  // namespace
}  // namespace console

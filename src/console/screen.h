#pragma once
// Four text pages of 25 rows by 80 cells, each cell a code-page-437 byte and a PC attribute
// byte (blink bit, 3 background bits, 4 foreground bits). Pure data: hosts render it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/output.h"

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kMaxColumns = 80;
inline constexpr int kPages = 4;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// Attribute byte helpers.
inline constexpr uint8_t MakeAttr(int fg, int bg) {
  // fg 16-31 blinks; background 8-15 shows as 0-7.
  const int blink = (fg & 16) ? 0x80 : 0;
  return static_cast<uint8_t>(blink | ((bg & 7) << 4) | (fg & 15));
}
inline constexpr int AttrFg(uint8_t a) { return a & 15; }
inline constexpr int AttrBg(uint8_t a) { return (a >> 4) & 7; }
inline constexpr bool AttrBlink(uint8_t a) { return (a & 0x80) != 0; }

class Screen : public format::Output {
 public:
  using Page = std::array<std::array<Cell, kMaxColumns>, kRows>;

  Screen();

  // 40 or 80 columns; a change of width clears every page and shows page 0.
  void SetWidth(int columns);
  int width() const { return width_; }

  void SetPages(int active, std::optional<int> visible = std::nullopt);
  int activePage() const { return active_; }
  int visiblePage() const { return visible_; }
  void CopyPage(int source, int destination);

  // Spaces in the current colours on the active page; cursor to row 1, column 1.
  void ClearScreen();
  // Rows 1-25, columns 1-width; omitted arguments keep their value. Out of range raises 5.
  void Locate(std::optional<int> row, std::optional<int> column = std::nullopt,
              std::optional<bool> cursorShown = std::nullopt);
  void SetColor(std::optional<int> fg, std::optional<int> bg = std::nullopt,
                std::optional<int> border = std::nullopt);

  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  bool cursorShown() const { return cursorShown_; }
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  int border() const { return border_; }
  uint8_t attribute() const { return MakeAttr(fg_, bg_); }

  // Output at the cursor of the active page. Writing the last column leaves a pending wrap that the
  // next byte or line end resolves, so an 80-character line followed by a line end takes one row.
  void Write(std::string_view bytes) override;
  void LineEnd() override;
  // One past the last column while a wrap is pending, so nothing more "fits" on the line.
  int Column() const override { return pendingWrap_ ? width_ + 1 : column_; }
  int Width() const override { return width_; }

  const Page& page(int p) const { return pages_[static_cast<size_t>(p)]; }
  const Cell& At(int page, int row, int column) const;
  // Row of a page as its bytes (width characters).
  std::string RowText(int page, int row) const;

  // Bumped on every change a host may need to draw.
  uint64_t generation() const { return generation_; }
  // How often the active page has scrolled, so an editor can follow its text up the screen.
  uint64_t scrolls() const { return scrolls_; }

 private:
  Cell& cell(int page, int row, int column);
  void PutByte(uint8_t ch);
  void NextRow();
  void ScrollUp();

  std::array<Page, kPages> pages_{};
  int width_ = 80;
  int active_ = 0;
  int visible_ = 0;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  bool cursorShown_ = false;
  int fg_ = 7;
  int bg_ = 0;
  int border_ = 0;
  uint64_t generation_ = 0;
  uint64_t scrolls_ = 0;
};

}  // namespace console

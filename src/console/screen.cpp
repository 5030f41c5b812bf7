#include "console/screen.h"

#include "console/devices/device_error.h"

namespace console {

Screen::Screen() {
  for (auto& p : pages_)
    for (auto& r : p) r.fill(Cell{});
}

// Pages count from 0 but rows and columns from 1, hence the subtractions. Nothing is range-checked
// here; callers pass positions already within bounds.
Cell& Screen::cell(int page, int row, int column) {
  return pages_[static_cast<size_t>(page)][static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

const Cell& Screen::At(int page, int row, int column) const {
  return pages_[static_cast<size_t>(page)][static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

std::string Screen::RowText(int page, int row) const {
  std::string s;
  for (int c = 1; c <= width_; ++c) s.push_back(static_cast<char>(At(page, row, c).ch));
  return s;
}

void Screen::SetWidth(int columns) {
  if (columns != 40 && columns != 80) Raise(err::kIllegalFunctionCall);
  width_ = columns;
  // The colours survive a width change, so the blanks take the current ones. All 80 cells of a row
  // are filled even at width 40.
  const Cell blank{' ', MakeAttr(fg_, bg_)};
  for (auto& p : pages_)
    for (auto& r : p) r.fill(blank);
  active_ = visible_ = 0;
  row_ = column_ = 1;
  pendingWrap_ = false;
  ++generation_;
}

void Screen::SetPages(int active, std::optional<int> visible) {
  // Without a visible page the active one is shown too, so SetPages(2) both writes to and displays
  // page 2.
  const int v = visible.value_or(active);
  if (active < 0 || active >= kPages || v < 0 || v >= kPages) Raise(err::kIllegalFunctionCall);
  active_ = active;
  visible_ = v;
  ++generation_;
}

void Screen::CopyPage(int source, int destination) {
  if (source < 0 || source >= kPages || destination < 0 || destination >= kPages)
    Raise(err::kIllegalFunctionCall);
  pages_[static_cast<size_t>(destination)] = pages_[static_cast<size_t>(source)];
  ++generation_;
}

void Screen::ClearScreen() {
  const Cell blank{' ', attribute()};
  for (auto& r : pages_[static_cast<size_t>(active_)]) r.fill(blank);
  row_ = column_ = 1;
  pendingWrap_ = false;
  ++generation_;
}

void Screen::Locate(std::optional<int> row, std::optional<int> column, std::optional<bool> cursorShown) {
  const int r = row.value_or(row_);
  // An omitted column is filled in from the cursor, so the range check covers the complete target
  // position.
  const int c = column.value_or(column_);
  if (r < 1 || r > kRows || c < 1 || c > width_) Raise(err::kIllegalFunctionCall);
  row_ = r;
  column_ = c;
  // Only a move ends a pending wrap: showing or hiding the cursor leaves the next byte where it was.
  if (row || column) pendingWrap_ = false;
  if (cursorShown) cursorShown_ = *cursorShown;
  ++generation_;
}

void Screen::SetColor(std::optional<int> fg, std::optional<int> bg, std::optional<int> border) {
  if ((fg && (*fg < 0 || *fg > 31)) || (bg && (*bg < 0 || *bg > 15)) ||
      (border && (*border < 0 || *border > 15)))
    Raise(err::kIllegalFunctionCall);
  if (fg) fg_ = *fg;
  // Values 8-15 are accepted but stored as 0-7, so 12 reads back as 4.
  if (bg) bg_ = *bg & 7;
  if (border) border_ = *border;
  ++generation_;
}

void Screen::ScrollUp() {
  auto& p = pages_[static_cast<size_t>(active_)];
  // Rows are copied from the top down, so each is read before it is overwritten. The cursor row
  // does not change.
  for (size_t r = 1; r < kRows; ++r) p[r - 1] = p[r];
  p[kRows - 1].fill(Cell{' ', attribute()});
  ++scrolls_;
}

void Screen::NextRow() {
  column_ = 1;
  if (row_ < kRows)
    ++row_;
  else
    ScrollUp();
}

// The wrap is delayed: at width 80 a byte in column 80 is stored and column_ stays 80, and only
// the next byte moves to column 1 of the following row. Control bytes get no special treatment;
// they are stored as cells like the rest.
void Screen::PutByte(uint8_t ch) {
  if (pendingWrap_) {
    pendingWrap_ = false;
    NextRow();
  }
  cell(active_, row_, column_) = Cell{ch, attribute()};
  if (column_ < width_)
    ++column_;
  else
    pendingWrap_ = true;
}

void Screen::Write(std::string_view bytes) {
  for (char c : bytes) PutByte(static_cast<uint8_t>(c));
  ++generation_;
}

void Screen::LineEnd() {
  pendingWrap_ = false;
  NextRow();
  ++generation_;
}

}  // namespace console

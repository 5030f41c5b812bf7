#pragma once
// A whole page as a test compares it: its 25 rows as UTF-8 text (box characters and control
// glyphs as the terminal shows them), and a map of its colours, one letter per cell.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/screen.h"
#include "format/cp437.h"

namespace testing_support {

// Every row of a page, trailing blanks removed.
inline std::vector<std::string> PageText(const console::Screen& screen, int page = -1) {
  if (page < 0) page = screen.visiblePage();
  std::vector<std::string> rows;
  for (int r = 1; r <= console::kRows; ++r) {
    std::string row;
    for (int c = 1; c <= screen.width(); ++c) row += format::Cp437ToUtf8(screen.At(page, r, c).ch);
    while (row.size() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
  }
  return rows;
}

// Every row of a page as the letters `legend` gives the cells' attributes ('?' for one it
// does not name), trailing cells in `blank`'s attribute removed.
inline std::vector<std::string> PageColours(const console::Screen& screen, const std::map<uint8_t, char>& legend,
                                            uint8_t blank, int page = -1) {
  if (page < 0) page = screen.visiblePage();
  std::vector<std::string> rows;
  for (int r = 1; r <= console::kRows; ++r) {
    std::string row;
    int keep = 0;
    for (int c = 1; c <= screen.width(); ++c) {
      const uint8_t a = screen.At(page, r, c).attr;
      const auto it = legend.find(a);
      row += it == legend.end() ? '?' : it->second;
      if (a != blank) keep = c;
    }
    row.resize(static_cast<size_t>(keep));
    rows.push_back(row);
  }
  return rows;
}

// The advice on the screen that asks for a file name: its first eight rows, trailing blanks removed.
inline std::vector<std::string> NamingAdvice() {
  return {
      "                               Naming a file",
      "",
      "A file name should represent the class you are saving.",
      "For instance:",
      "PE4    PE10    PE10-4    PE4-10  etc..",
      "You can call it anything you like as long as it is no longer than",
      "8 characters and does not contain any SPACES, COMMAS, OR PERIODS.",
      "",
  };
}

}  // namespace testing_support

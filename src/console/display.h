#pragma once
// The screen and cursor as screens draw on them: pages, colours, the 40-column mode and text at
// the cursor. Every call is a step boundary, where a pending hot key runs first.
#include <optional>
#include <string_view>

#include "console/screen.h"
#include "format/output.h"

namespace console {

class Console;

struct VideoState {
  int mode = 3;
  int columns = 80;
  int page = 0;
};

class Display : public format::Output {
 public:
  explicit Display(Console& c) : c_(c) {}
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  void ClearScreen();
  void Locate(std::optional<int> row, std::optional<int> column = std::nullopt,
              std::optional<bool> cursorShown = std::nullopt);
  void ShowCursor(bool shown) { Locate(std::nullopt, std::nullopt, shown); }
  void SetColor(std::optional<int> fg, std::optional<int> bg = std::nullopt,
                std::optional<int> border = std::nullopt);
  void SetWidth(int columns);
  void SetPages(int active, std::optional<int> visible = std::nullopt);
  void CopyPage(int source, int destination);
  int CursorRow() const { return screen().CursorRow(); }
  int CursorColumn() const { return screen().CursorColumn(); }
  VideoState GetVideoState() const;

  // The screen as an Output at the cursor, for the print operations.
  int Column() const override { return screen().Column(); }
  int Width() const override { return screen().Width(); }
  void Write(std::string_view bytes) override;
  void LineEnd() override;
  // Shorthands: text then a line end; text left at the cursor.
  void Print(std::string_view text);
  void PrintNoEnd(std::string_view text) { Write(text); }

  // The cells themselves: for reading them, and for echo inside one step that must not let a
  // hot key in.
  Screen& screen();
  const Screen& screen() const;

 private:
  Console& c_;
};

}  // namespace console

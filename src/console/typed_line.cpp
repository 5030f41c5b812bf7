// Typed lines and prompted input: the line editor on the screen, read as one step so a hot key
// pressed while typing waits until Enter.
#include "console/console.h"
#include "console/key_input.h"
#include "console/line_editor.h"

namespace console {

// Draws the edited text from its start, blanking what a longer earlier text left, and places
// the cursor. The start row follows the text up when the screen scrolls.
void KeyInput::RedrawLine(int& row, int column, const std::string& text, size_t cursor, size_t& shown) {
  Screen& screen = c_.screen_;
  const int width = screen.width();
  std::string out = text;
  if (shown > out.size()) out.append(shown - out.size(), ' ');
  shown = text.size();
  screen.Locate(row, column);
  const uint64_t before = screen.scrolls();
  screen.Write(out);
  row -= static_cast<int>(screen.scrolls() - before);
  if (row < 1) row = 1;
  const int offset = column - 1 + static_cast<int>(cursor);
  const int r = row + offset / width;
  const int col = offset % width + 1;
  if (r <= kRows) screen.Locate(r, col);
}

std::string KeyInput::ReadLine(size_t capacity) {
  c_.Step();
  Screen& screen = c_.screen_;
  LineEditor editor(capacity);
  // A prompt that filled its row leaves a wrap pending: the line starts on the next row.
  if (screen.Column() > screen.width()) screen.LineEnd();
  int row = screen.CursorRow();
  const int column = screen.Column();
  size_t shown = 0;
  screen.Locate(std::nullopt, std::nullopt, true);
  for (;;) {
    const KeyCode k = NextLineKey();
    const auto result = editor.Apply(k.ch, k.scan);
    if (result == LineEditor::Result::Bell) RefuseKey();
    RedrawLine(row, column, editor.text(), editor.cursor(), shown);
    if (result == LineEditor::Result::Done) break;
  }
  // After Enter the cursor goes to the row after the text.
  const int width = screen.width();
  const int endOffset = column - 1 + static_cast<int>(editor.text().size());
  const int lastRow = row + (endOffset > 0 ? (endOffset - 1) / width : 0);
  screen.Locate(lastRow < kRows ? lastRow : kRows, 1, false);
  screen.LineEnd();
  return editor.text();
}

format::Value KeyInput::PromptedInput(std::string_view prompt, PromptForm form, format::InputKind kind) {
  Display& display = c_.display_;
  for (;;) {
    display.Write(prompt);
    if (form == PromptForm::Question) display.Write("? ");
    const std::string line = ReadLine();
    const format::ParsedAnswer answer = format::ParseAnswer(line, kind);
    if (answer.status == format::ParsedAnswer::Status::Ok) return answer.value;
    if (answer.status == format::ParsedAnswer::Status::Overflow) display.Print("Overflow");
    display.Print("Redo from start");
  }
}

std::string KeyInput::PromptedText(std::string_view prompt, PromptForm form) {
  return std::get<std::string>(PromptedInput(prompt, form, format::InputKind::Text));
}

int KeyInput::PromptedInteger(std::string_view prompt, PromptForm form) {
  return std::get<int>(PromptedInput(prompt, form, format::InputKind::Integer));
}

float KeyInput::PromptedSingle(std::string_view prompt, PromptForm form) {
  return std::get<float>(PromptedInput(prompt, form, format::InputKind::Single));
}

std::string KeyInput::ReadWholeLine(std::string_view prompt) {
  c_.display_.Write(prompt);
  return ReadLine();
}

}  // namespace console

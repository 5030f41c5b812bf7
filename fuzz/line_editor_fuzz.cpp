// The line editor of prompted input fed key codes two bytes at a time (character, scan code):
// the text never grows past its capacity, the cursor stays within it, and Enter ends the line.
#include <cstdlib>

#include "console/line_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t capacity = data[0] % 32 == 0 ? 255 : data[0] % 32;
  console::LineEditor editor(capacity);
  for (size_t i = 1; i + 1 < size; i += 2) {
    const uint8_t ch = data[i];
    const uint8_t scan = ch == 0 ? data[i + 1] : 0;
    const auto result = editor.Apply(ch, scan);
    if (editor.text().size() > capacity) std::abort();
    if (editor.cursor() > editor.text().size()) std::abort();
    if (ch == 13 && result != console::LineEditor::Result::Done) std::abort();
    if (result == console::LineEditor::Result::Done) editor = console::LineEditor(capacity);
  }
  return 0;
}

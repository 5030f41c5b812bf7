// The line editor of prompted input.
#include "console/line_editor.h"
#include "console/keyboard.h"

namespace console {
namespace {

// Characters the editor acts on; extended keys by their scan codes (console::scan).
namespace ch {
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;
}  // namespace ch

constexpr size_t kTabStop = 8;

// Words are runs of letters and digits; code-page letters above 127 count as letters.
bool WordChar(char c) {
  // The cast comes first because plain char may be signed, and a code-page byte above 127 would
  // then compare as negative.
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 128;
}

}  // namespace

// A nonzero character decides alone; scanCode is read only when character is 0. Each branch keeps
// cursor_ between 0 and text_.size(), and a Bell result leaves text and cursor as they were.
LineEditor::Result LineEditor::Apply(uint8_t character, uint8_t scanCode) {
  if (character == 0) {
    switch (scanCode) {
      case scan::kInsert:
        insert_ = !insert_;
        return Result::Continue;
      case scan::kDelete:
        if (cursor_ < text_.size()) text_.erase(cursor_, 1);
        return Result::Continue;
      case scan::kLeft:
        if (cursor_ > 0) --cursor_;
        return Result::Continue;
      case scan::kRight:
        if (cursor_ < text_.size()) ++cursor_;
        return Result::Continue;
      case scan::kHome:
        cursor_ = 0;
        return Result::Continue;
      case scan::kEnd:
        cursor_ = text_.size();
        return Result::Continue;
      // Separators are skipped before letters, so the cursor lands on the first character of a
      // word: in "ab, cd" it goes from 6 to 4, then to 0.
      case scan::kCtrlLeft:
        while (cursor_ > 0 && !WordChar(text_[cursor_ - 1])) --cursor_;
        while (cursor_ > 0 && WordChar(text_[cursor_ - 1])) --cursor_;
        return Result::Continue;
      // The opposite order to Ctrl+Left: the rest of the current word, then the separators. In
      // "ab, cd" 0 goes to 4; with no later word the cursor stops at the end of the text.
      case scan::kCtrlRight:
        while (cursor_ < text_.size() && WordChar(text_[cursor_])) ++cursor_;
        while (cursor_ < text_.size() && !WordChar(text_[cursor_])) ++cursor_;
        return Result::Continue;
      case scan::kCtrlEnd:
        // With the cursor at the end this erases nothing, since erase accepts a position equal to
        // the size.
        text_.erase(cursor_);
        return Result::Continue;
      default:
        return Result::Bell;
    }
  }
  switch (character) {
    case ch::kEnter:
      return Result::Done;
    case ch::kEscape:
      text_.clear();
      cursor_ = 0;
      return Result::Continue;
    case ch::kBackspace:
      if (cursor_ > 0) text_.erase(--cursor_, 1);
      return Result::Continue;
    case ch::kTab: {
      // Always 1 to 8 spaces: column 5 gets 3, column 8 gets a full 8. They are inserted even in
      // overwrite mode, and all of them must fit or none go in.
      const size_t spaces = kTabStop - cursor_ % kTabStop;
      if (text_.size() + spaces > capacity_) return Result::Bell;
      text_.insert(cursor_, spaces, ' ');
      cursor_ += spaces;
      return Result::Continue;
    }
    default:
      break;
  }
  if (character < 32) return Result::Bell;
  const char c = static_cast<char>(character);
  // Replacing a character does not lengthen the text, so this works at full capacity. At the end
  // of the text overwrite mode falls through to the insertion below and its capacity check.
  if (!insert_ && cursor_ < text_.size()) {
    text_[cursor_++] = c;
    return Result::Continue;
  }
  if (text_.size() >= capacity_) return Result::Bell;
  text_.insert(cursor_++, 1, c);
  return Result::Continue;
}

}  // namespace console

#pragma once
// The line editor of prompted input, as a state machine over the keyboard's key codes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace console {

class LineEditor {
 public:
  enum class Result { Continue, Done, Bell };
  explicit LineEditor(size_t capacity = 255) : capacity_(capacity) {}
  // ch: the character, or 0 with scan the extended key's scan code.
  Result Apply(uint8_t ch, uint8_t scan);
  const std::string& text() const { return text_; }
  size_t cursor() const { return cursor_; }
  bool insertMode() const { return insert_; }

 private:
  size_t capacity_;
  std::string text_;
  size_t cursor_ = 0;
  bool insert_ = true;
};

}  // namespace console

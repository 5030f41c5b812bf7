/*
 * Fits byte strings to screen columns and shows a one-line notice made with the same helpers.
 */
#include "ui/text.h"

namespace ui {

std::string Pad(std::string_view s, size_t n) {
  std::string out(s);
  if (out.size() < n) out.append(n - out.size(), ' ');
  return out;
}

std::string Shortened(std::string line, size_t most) {
  // With most at 10, a 12-character line keeps 7 characters and gains the dots.
  if (line.size() > most) line = line.substr(0, most - 3) + "...";
  return line;
}

std::string UpperCase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Centred(std::string_view s, size_t width) {
  // An odd blank goes to the right: 4 characters in 9 get 2 before and 3 after.
  const size_t left = s.size() < width ? (width - s.size()) / 2 : 0;
  return Pad(std::string(left, ' ') + std::string(s), width).substr(0, width);
}

void Notice(console::Display& display, console::KeyInput& keys, std::string_view text, std::string_view returnTo) {
  display.SetColor(7, 0);
  display.ClearScreen();
  display.Locate(12, 1);
  display.Print(Centred(text, 79));
  display.Locate(14, 1);
  display.Print(Centred("Press any key to return to " + std::string(returnTo) + ".", 79));
  keys.WaitForKeyPress();
  // Takes the key that ended the wait, so the next screen does not read it.
  keys.PollKey();
}

}  // namespace ui

/*
 * Collects a typed name and blanks its commas one call at a time.
 */
#include "roster/names.h"

#include "ui/line_entry.h"

namespace roster {

std::string ReadNameField(console::Display& display, console::KeyInput& keys) {
  const console::DispatchHold hold(keys);
  return ui::BoundedLineEntry(display, keys, kNameWidth, "\"");
}

bool ReplaceFirstComma(std::string& name) {
  const size_t at = name.find(',');
  if (at == std::string::npos) return false;
  name[at] = ' ';
  // "A,B,C" becomes "A B,C" and gives true; "A,B" gives false.
  return name.find(',') != std::string::npos;
}

}  // namespace roster

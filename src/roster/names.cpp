#include "roster/names.h"

#include "ui/line_entry.h"

namespace roster {

std::string ReadNameField(console::Console& con) {
  const console::DispatchHold hold(con);
  return ui::BoundedLineEntry(con, kNameWidth, "\"");
}

bool ReplaceFirstComma(std::string& name) {
  const size_t at = name.find(',');
  if (at == std::string::npos) return false;
  name[at] = ' ';
  return name.find(',') != std::string::npos;
}

}  // namespace roster

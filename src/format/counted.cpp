#include "format/counted.h"

namespace format {

std::string Counted(size_t count, std::string_view one, std::string_view many) {
  std::string text = std::to_string(count);
  text += ' ';
  if (count == 1) text += one;
  else if (!many.empty()) text += many;
  else (text += one) += 's';
  return text;
}

}  // namespace format

#pragma once
// The charts' SVG elements on a writer: attribute values and text contents escaped, coordinates
// through the pages' chart numbers. Each chart builds its elements here rather than by hand.
#include <cstddef>
#include <string_view>

#include "report/page_writer.h"

namespace report {

class Svg {
 public:
  explicit Svg(PageWriter& out) : out_(out) {}

  // `<svg xmlns=... class="..." viewBox="0 0 W H" role="img" aria-label="...">` and a new line.
  Svg& Open(std::string_view className, std::string_view width, std::string_view height, std::string_view label);
  Svg& Open(std::string_view className, double width, double height, std::string_view label);
  Svg& Close();  // "</svg>" and a new line
  // An element: Start, its attributes in order, then End (empty) or Content (text, closed).
  Svg& Start(std::string_view tag);
  Svg& Attribute(std::string_view name, std::string_view value);  // escaped
  Svg& Number(std::string_view name, double value);               // a chart coordinate
  Svg& Integer(std::string_view name, long value);
  // Attributes the program spells out itself (` stroke="#000"`), as they stand: only a string
  // literal is taken, so no data reaches the page this way unescaped.
  template <size_t N>
  Svg& Fixed(const char (&attributes)[N]) {
    out_ << std::string_view(attributes, N - 1);
    return *this;
  }
  Svg& End();                             // "/>" and a new line
  Svg& Content(std::string_view text);    // ">text</tag>" and a new line, the text escaped
  Svg& Content(long value);
  PageWriter& Writer() { return out_; }

 private:
  PageWriter& out_;
  std::string_view tag_;
};

}  // namespace report

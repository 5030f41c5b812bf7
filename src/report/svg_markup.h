#pragma once
// The charts' SVG elements on a writer: attribute values and text contents escaped, coordinates
// through the pages' chart numbers. Each chart builds its elements here rather than by hand.
// A chart has many attributes and a batch of pages many charts, so the element's tag and the
// attributes' names (string literals only) and numbers are written in place, in this header.
#include <cstddef>
#include <cstring>
#include <string_view>

#include "format/number_text.h"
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
  template <size_t N>
  Svg& Start(const char (&tag)[N]) {
    tag_ = std::string_view(tag, N - 1);
    char* const at = out_.Room(N);
    *at = '<';
    std::memcpy(at + 1, tag, N - 1);
    out_.Wrote(at + N);
    return *this;
  }
  Svg& Attribute(std::string_view name, std::string_view value);  // escaped
  template <size_t N>
  Svg& Number(const char (&name)[N], double value) {  // a chart coordinate
    char* const at = NameAt(out_.Room(N + 3 + format::kShortNumberRoom), name);
    if (char* const end = format::PutShortChartText(at, value)) return Quoted(end);
    return GeneralNumber(at, value);
  }
  template <size_t N>
  Svg& Integer(const char (&name)[N], long value) {
    return Quoted(format::PutIntegerText(NameAt(out_.Room(N + 3 + format::kShortNumberRoom), name), value));
  }
  // Attributes the program spells out itself (` stroke="#000"`), as they stand: only a string
  // literal is taken, so no data reaches the page this way unescaped.
  template <size_t N>
  Svg& Fixed(const char (&attributes)[N]) {
    out_ << std::string_view(attributes, N - 1);
    return *this;
  }
  Svg& End() {  // "/>" and a new line
    char* const at = out_.Room(3);
    std::memcpy(at, "/>\n", 3);
    out_.Wrote(at + 3);
    return *this;
  }
  Svg& Content(std::string_view text);  // ">text</tag>" and a new line, the text escaped
  Svg& Content(long value) {
    char* at = out_.Room(format::kShortNumberRoom + tag_.size() + 5);
    *at = '>';
    at = format::PutIntegerText(at + 1, value);
    return CloseTag(at);
  }
  PageWriter& Writer() { return out_; }

 private:
  // ` name="` at `at`, the end of it.
  template <size_t N>
  static char* NameAt(char* at, const char (&name)[N]) {
    *at = ' ';
    std::memcpy(at + 1, name, N - 1);
    at[N] = '=';
    at[N + 1] = '"';
    return at + N + 2;
  }
  Svg& Quoted(char* end) {  // the closing quote after a value written up to `end`
    *end = '"';
    out_.Wrote(end + 1);
    return *this;
  }
  Svg& GeneralNumber(char* at, double value);  // a coordinate off the short way, from `at`
  Svg& CloseTag(char* at);                      // "</tag>" and a new line at `at`, room made

  PageWriter& out_;
  std::string_view tag_;
};

}  // namespace report

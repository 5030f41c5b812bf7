#pragma once
// Text into HTML and SVG: whatever goes in as text is escaped (markup characters as entities,
// control bytes as their pictures); markup goes in as it stands only through Raw, so that no name,
// date or file name reaches a page unescaped by being forgotten.
#include <string>
#include <string_view>

#include "report/page_writer.h"

namespace report {

// Host text (UTF-8), escaped.
std::string Escaped(std::string_view hostText);
void AppendEscaped(std::string& out, std::string_view hostText);
void PutEscaped(PageWriter& out, std::string_view hostText);
// A roster name (code page 437, trailing blanks dropped), as the PC shows it, escaped.
std::string EscapedName(std::string_view rosterName);
void PutEscapedName(PageWriter& out, std::string_view rosterName);

// Markup on a writer: << escapes; Raw is the only way in for tags and entities.
class Markup {
 public:
  explicit Markup(PageWriter& out) : out_(out) {}

  Markup& operator<<(std::string_view hostText) {
    PutEscaped(out_, hostText);
    return *this;
  }
  Markup& Text(std::string_view hostText) { return *this << hostText; }
  Markup& Name(std::string_view rosterName) {
    PutEscapedName(out_, rosterName);
    return *this;
  }
  // ` name="value"`, the value escaped.
  Markup& Attribute(std::string_view name, std::string_view value) {
    out_ << ' ' << name << "=\"";
    PutEscaped(out_, value);
    out_ << '"';
    return *this;
  }
  Markup& Raw(std::string_view markup) {
    out_ << markup;
    return *this;
  }
  PageWriter& Writer() { return out_; }

 private:
  PageWriter& out_;
};

}  // namespace report

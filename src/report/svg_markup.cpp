#include "report/svg_markup.h"

#include <cstring>

#include "format/number_text.h"
#include "report/html_markup.h"

namespace report {

Svg& Svg::Open(std::string_view className, std::string_view width, std::string_view height, std::string_view label) {
  out_ << "<svg xmlns=\"http://www.w3.org/2000/svg\"";
  Attribute("class", className);
  out_ << " viewBox=\"0 0 ";
  PutEscaped(out_, width);
  out_ << ' ';
  PutEscaped(out_, height);
  out_ << "\" role=\"img\"";
  Attribute("aria-label", label);
  out_ << ">\n";
  return *this;
}

Svg& Svg::Open(std::string_view className, double width, double height, std::string_view label) {
  out_ << "<svg xmlns=\"http://www.w3.org/2000/svg\"";
  Attribute("class", className);
  out_ << " viewBox=\"0 0 ";
  PutChartNumber(out_, width);
  out_ << ' ';
  PutChartNumber(out_, height);
  out_ << "\" role=\"img\"";
  Attribute("aria-label", label);
  out_ << ">\n";
  return *this;
}

Svg& Svg::Close() {
  out_ << "</svg>\n";
  return *this;
}

Svg& Svg::Attribute(std::string_view name, std::string_view value) {
  out_ << ' ' << name << "=\"";
  PutEscaped(out_, value);
  out_ << '"';
  return *this;
}

Svg& Svg::GeneralNumber(char* at, double value) {
  out_.Wrote(at);
  out_ << format::ChartText(value) << '"';
  return *this;
}

Svg& Svg::CloseTag(char* at) {
  at[0] = '<';
  at[1] = '/';
  std::memcpy(at + 2, tag_.data(), tag_.size());
  at += 2 + tag_.size();
  at[0] = '>';
  at[1] = '\n';
  out_.Wrote(at + 2);
  return *this;
}

Svg& Svg::Content(std::string_view text) {
  out_ << '>';
  PutEscaped(out_, text);
  return CloseTag(out_.Room(tag_.size() + 4));
}

}  // namespace report

#include "report/svg_markup.h"

#include <cstring>

#include "console/format/number_text.h"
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

Svg& Svg::Start(std::string_view tag) {
  tag_ = tag;
  out_ << '<' << tag;
  return *this;
}

Svg& Svg::Attribute(std::string_view name, std::string_view value) {
  out_ << ' ' << name << "=\"";
  PutEscaped(out_, value);
  out_ << '"';
  return *this;
}

namespace {

// ` name="` at `at`, the end of it.
char* NameAt(char* at, std::string_view name) {
  *at++ = ' ';
  std::memcpy(at, name.data(), name.size());
  at += name.size();
  *at++ = '=';
  *at++ = '"';
  return at;
}

}  // namespace

// Each attribute in one place made for it: a chart has many, a batch of pages many charts.
Svg& Svg::Number(std::string_view name, double value) {
  char* at = NameAt(out_.Room(name.size() + 4 + console::kShortNumberRoom), name);
  if (char* const end = console::PutShortChartText(at, value)) {
    *end = '"';
    out_.Wrote(end + 1);
    return *this;
  }
  out_.Wrote(at);
  out_ << console::ChartText(value) << '"';
  return *this;
}

Svg& Svg::Integer(std::string_view name, long value) {
  char* const end = console::PutIntegerText(NameAt(out_.Room(name.size() + 4 + console::kShortNumberRoom), name), value);
  *end = '"';
  out_.Wrote(end + 1);
  return *this;
}

Svg& Svg::End() {
  out_ << "/>\n";
  return *this;
}

Svg& Svg::Content(std::string_view text) {
  out_ << '>';
  PutEscaped(out_, text);
  out_ << "</" << tag_ << ">\n";
  return *this;
}

Svg& Svg::Content(long value) {
  out_ << '>';
  PutInteger(out_, value);
  out_ << "</" << tag_ << ">\n";
  return *this;
}

}  // namespace report

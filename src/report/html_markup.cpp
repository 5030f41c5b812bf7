#include "report/html_markup.h"

#include "report/listing_text.h"
#include "report/shown_text.h"

namespace report {

namespace {

// Most text (digits, dates, ASCII names) has nothing to escape and goes on as it is.
bool Plain(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c >= 0x7F || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'') return false;
  }
  return true;
}

void AppendEntities(std::string& out, std::string_view shown) {
  for (const char c : shown) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
}

std::string_view WithoutTrailingBlanks(std::string_view name) {
  const size_t last = name.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view hostText) {
  if (Plain(hostText)) out += hostText;
  else AppendEntities(out, ShownHostText(hostText));
}

std::string Escaped(std::string_view hostText) {
  std::string out;
  AppendEscaped(out, hostText);
  return out;
}

void PutEscaped(PageWriter& out, std::string_view hostText) {
  if (Plain(hostText)) out << hostText;
  else out << Escaped(hostText);
}

std::string EscapedName(std::string_view rosterName) {
  const std::string_view name = WithoutTrailingBlanks(rosterName);
  return Plain(name) ? std::string(name) : Escaped(ScreenText(name));
}

void PutEscapedName(PageWriter& out, std::string_view rosterName) {
  const std::string_view name = WithoutTrailingBlanks(rosterName);
  if (Plain(name)) out << name;
  else out << EscapedName(name);
}

}  // namespace report

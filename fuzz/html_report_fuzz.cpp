// The HTML report of fuzzed rosters and file names: the page must be well formed, every tag one
// the report writes and closed in order, every '&' an entity, and no '<' or '>' from a name or
// a file name in the text.
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "report/html_report.h"
#include "fuzz/clean_text.h"
#include "fuzz/roster_pages.h"

namespace {

const std::set<std::string, std::less<>> kTags = {
    "html", "head",  "meta",  "title", "style", "body",  "section", "h1",   "h2",   "p",
    "table", "thead", "tbody", "tr",   "th",    "td",    "figure",  "svg",  "rect", "line",
    "text", "figcaption", "div"};

bool IsNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The tags, balanced; attribute values quoted and free of markup.
void CheckTags(const std::string& html) {
  std::vector<std::string> open;
  size_t i = html.find("<!DOCTYPE html>\n") == 0 ? 16 : std::string::npos;
  if (i == std::string::npos) std::abort();
  while ((i = html.find('<', i)) != std::string::npos) {
    const bool closing = i + 1 < html.size() && html[i + 1] == '/';
    size_t k = i + (closing ? 2 : 1);
    const size_t nameStart = k;
    while (k < html.size() && IsNameChar(html[k])) ++k;
    const std::string name = html.substr(nameStart, k - nameStart);
    if (!kTags.contains(name)) std::abort();
    // Attributes: name="value", the value without '<', '>' or '"'.
    bool quoted = false;
    for (; k < html.size() && (quoted || html[k] != '>'); ++k) {
      if (html[k] == '"') quoted = !quoted;
      if (quoted && html[k] == '<') std::abort();
    }
    if (k >= html.size()) std::abort();
    const bool selfClosed = html[k - 1] == '/';
    if (closing) {
      if (open.empty() || open.back() != name) std::abort();
      open.pop_back();
    } else if (!selfClosed) {
      open.push_back(name);
    }
    i = k + 1;
  }
  if (!open.empty()) std::abort();
}

// Every '&' outside the style sheet starts an entity.
void CheckEntities(const std::string& html) {
  for (size_t i = html.find('&'); i != std::string::npos; i = html.find('&', i + 1)) {
    size_t k = i + 1;
    while (k < html.size() && (IsNameChar(html[k]) || html[k] == '#')) ++k;
    if (k == i + 1 || k >= html.size() || html[k] != ';') std::abort();
  }
}

// The text between each `open` and the next `close` holds no markup character.
void CheckText(const std::string& html, std::string_view open, std::string_view close) {
  for (size_t i = html.find(open); i != std::string::npos; i = html.find(open, i + 1)) {
    const size_t from = i + open.size();
    const size_t to = html.find(close, from);
    if (to == std::string::npos) std::abort();
    if (html.substr(from, to - from).find_first_of("<>\"") != std::string::npos) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Classes classes;
  if (!fuzz::ReadClasses(data, size, classes)) return 0;
  std::vector<report::HtmlClass> list;
  for (size_t i = 0; i < classes.reads.size(); ++i) list.push_back({classes.files[i], &classes.reads[i]});
  const std::string html = report::HtmlReport(list, "1990-04-15", "Period 3 <PE>");
  if (!fuzz::CleanText(html)) std::abort();
  CheckTags(html);
  CheckEntities(html);
  CheckText(html, "<td class=\"name\">", "</td>");
  CheckText(html, "<h1>", "</h1>");
  CheckText(html, "<p class=\"title\">", "</p>");
  CheckText(html, "<title>", "</title>");
  return 0;
}

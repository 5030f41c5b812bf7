/*
 * Reads the markup once from left to right, stopping at the first problem. ParseMarkup keeps two
 * stacks in step, the names of the open elements and their indexes, so that a closing tag can be
 * matched and text given to the innermost element. Text and attribute values pass through
 * DecodeEntities, which reports through the same problem string. Inside and All then query the
 * finished list.
 */
#include "support/markup.h"

#include <algorithm>

namespace testing_support {

namespace {

std::string DecodeEntities(const std::string& s, std::string& problem) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const size_t end = s.find(';', i);
    // Without a semicolon the name stays empty, which the table does not hold, so a bare & is
    // reported below.
    const std::string name = end == std::string::npos ? "" : s.substr(i + 1, end - i - 1);
    static const std::map<std::string, std::string> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"#39", "'"}, {"#183", "\xC2\xB7"},
        {"#8212", "\xE2\x80\x94"}};
    const auto it = named.find(name);
    if (it == named.end()) {
      problem = "a bare & or an unknown entity at " + s.substr(i, 12);
      return out;
    }
    out += it->second;
    // Continues after the semicolon, so decoded text is not decoded again: "&amp;lt;" gives
    // "&lt;".
    i = end;
  }
  return out;
}

}  // namespace

// Every element opened is closed in order (or closes itself), attributes are quoted, and text
// holds no bare < or &. Returns the elements in document order, or the first problem.
std::vector<Element> ParseMarkup(const std::string& html, std::string& problem) {
  std::vector<Element> elements;
  // Indexes stay valid when elements grows and moves its contents; pointers would not.
  std::vector<size_t> open;  // indexes into elements
  std::vector<std::string> names;
  size_t i = 0;
  if (html.rfind("<!DOCTYPE html>", 0) == 0) i = html.find('\n') + 1;
  // The caller must pass an empty problem, or nothing is parsed.
  while (i < html.size() && problem.empty()) {
    if (html[i] != '<') {
      const size_t next = html.find('<', i);
      const std::string raw = html.substr(i, next - i);
      // Style sheets may hold a > and are kept raw, without entity decoding.
      if (raw.find('>') != std::string::npos && (names.empty() || names.back() != "style")) {
        problem = "a bare > in text";
      }
      std::string text = names.empty() || names.back() == "style" ? raw : DecodeEntities(raw, problem);
      // Text outside any element is checked but dropped. A parent gets only its own pieces: "a", a
      // child holding "x", then "c" gives the parent "ac".
      if (!open.empty()) elements[open.back()].text += text;
      i = next == std::string::npos ? html.size() : next;
      continue;
    }
    // The first > ends the tag, even within quotes, so attribute values must write it as an
    // entity.
    const size_t close = html.find('>', i);
    if (close == std::string::npos) {
      problem = "a tag that never ends";
      break;
    }
    std::string tag = html.substr(i + 1, close - i - 1);
    i = close + 1;
    if (tag.starts_with("/")) {
      const std::string name = tag.substr(1);
      if (names.empty() || names.back() != name) {
        problem = "</" + name + "> closes " + (names.empty() ? "nothing" : "<" + names.back() + ">");
        break;
      }
      names.pop_back();
      open.pop_back();
      continue;
    }
    const bool selfClosing = tag.ends_with("/");
    if (selfClosing) tag.pop_back();
    Element e;
    size_t k = 0;
    while (k < tag.size() && tag[k] != ' ' && tag[k] != '\n') e.name += tag[k++];
    while (k < tag.size() && problem.empty()) {
      while (k < tag.size() && (tag[k] == ' ' || tag[k] == '\n')) ++k;
      // Blanks before the end of the tag, as in "br /", are no attribute.
      if (k >= tag.size()) break;
      std::string attribute;
      while (k < tag.size() && tag[k] != '=' && tag[k] != ' ') attribute += tag[k++];
      if (k + 1 >= tag.size() || tag[k] != '=' || tag[k + 1] != '"') {
        problem = "attribute " + attribute + " of <" + e.name + "> without a quoted value";
        break;
      }
      const size_t end = tag.find('"', k + 2);
      if (end == std::string::npos) {
        problem = "an attribute value that never ends";
        break;
      }
      if (e.attributes.count(attribute)) problem = "attribute " + attribute + " given twice";
      e.attributes[attribute] = DecodeEntities(tag.substr(k + 2, end - k - 2), problem);
      k = end + 1;
    }
    // Taken before the element's own name is pushed, so the path holds only its ancestors,
    // outermost first.
    e.path = names;
    elements.push_back(e);
    if (!selfClosing) {
      names.push_back(e.name);
      open.push_back(elements.size() - 1);
    }
  }
  if (problem.empty() && !names.empty()) problem = "<" + names.back() + "> is never closed";
  return elements;
}

// Looks at ancestors of any depth, not at the element itself.
bool Inside(const Element& e, const std::string& name) {
  return std::find(e.path.begin(), e.path.end(), name) != e.path.end();
}

// The pointers lead into the caller's vector and last only while it lives unchanged. The class
// must equal the whole attribute: "a" does not find "a b".
std::vector<const Element*> All(const std::vector<Element>& elements, const std::string& name,
                                const std::string& cls) {
  std::vector<const Element*> found;
  for (const Element& e : elements) {
    if (e.name != name) continue;
    if (!cls.empty() && (!e.attributes.count("class") || e.attributes.at("class") != cls)) continue;
    found.push_back(&e);
  }
  return found;
}

}  // namespace testing_support

#pragma once
// A small checker for the markup of the HTML class report: every element closed in order,
// attributes quoted, entities known; the elements in document order for the tests to query.
#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<std::string> path;  // the names of the open elements around it
  std::string text;               // the text directly inside it, entities decoded
};

// Every element opened is closed in order (or closes itself), attributes are quoted, and text
// holds no bare < or &. Returns the elements in document order, or the first problem.
std::vector<Element> ParseMarkup(const std::string& html, std::string& problem);

bool Inside(const Element& e, const std::string& name);

// The elements called `name` (of class `cls` when given), in document order.
std::vector<const Element*> All(const std::vector<Element>& elements, const std::string& name,
                                const std::string& cls = "");

}  // namespace testing_support

#include "history/asked.h"

#include <algorithm>

#include "report/shown_text.h"

namespace history {

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + report::ShownHostText(name);
  return text.empty() ? "none" : text;
}

}  // namespace

std::vector<std::string> HeldClasses(Database& db) {
  Statement s(db, "SELECT DISTINCT class FROM sessions ORDER BY class");
  std::vector<std::string> classes;
  while (s.Step()) classes.push_back(s.Text(0));
  return classes;
}

std::string NotHeld(Database& db, const ProgressQuery& query, std::string_view student) {
  const ReadTransaction snapshot(db);
  const std::vector<std::string> held = HeldClasses(db);
  const std::string heldText = " (the classes held: " + Joined(held) + ")";
  std::vector<std::string> missing;
  for (const std::string& name : query.classes) {
    if (std::find(held.begin(), held.end(), name) == held.end() &&
        std::find(missing.begin(), missing.end(), name) == missing.end())
      missing.push_back(name);
  }
  if (!missing.empty())
    return (missing.size() == 1 ? "no class " : "no classes ") + Joined(missing) + (missing.size() == 1 ? " is" : " are") +
           " held" + heldText;
  if (query.student && SexesPresent(db, query).empty()) {
    std::string text = "no student " + report::ShownHostText(student) + " is held";
    if (!query.classes.empty()) text += " in " + Joined(query.classes);
    return text + heldText;
  }
  return "";
}

}  // namespace history

#pragma once
// Finding a family page by what its name must hold: CLASS-SEX-NNNN-NAME.html, NNNN the
// student's number (whatever the history gave).
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace cli_testing {

// Every file of DIR named as the page of `start` ("PE4-male") and `name` ("SMITH_JOHN").
inline std::vector<std::string> PagesOf(const std::filesystem::path& dir, const std::string& start,
                                        const std::string& name) {
  const std::regex quote(R"([.^$|()\[\]{}*+?\\])");
  const std::regex page("^" + std::regex_replace(start, quote, R"(\$&)") + "-[0-9]{4,}-" +
                        std::regex_replace(name, quote, R"(\$&)") + "\\.html$");
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string file = entry.path().filename().string();
    if (std::regex_match(file, page)) found.push_back(file);
  }
  return found;
}

// The one page of that student, or "" when there is none or more than one.
inline std::string PageOf(const std::filesystem::path& dir, const std::string& start, const std::string& name) {
  const std::vector<std::string> found = PagesOf(dir, start, name);
  return found.size() == 1 ? found.front() : std::string();
}

}  // namespace cli_testing

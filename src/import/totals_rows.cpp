#include "import/totals_rows.h"

#include <algorithm>
#include <array>

namespace import {

bool IsTotalsWord(std::string_view cell) {
  const auto trim = [](std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  };
  trim(cell);
  if (cell.ends_with(':')) cell.remove_suffix(1);
  trim(cell);
  std::string word;
  for (const char c : cell) word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  constexpr std::array<std::string_view, 7> kWords = {"average", "total", "mean", "median",
                                                      "sum",     "min",   "max"};
  return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

size_t StudentRecordsEnd(const CsvTable& table, std::span<const std::string> names, size_t header) {
  size_t end = std::min(table.records.size(), names.size());
  while (end > header + 1) {
    const CsvRecord& r = table.records[end - 1];
    if (!IsBlankRecord(r) && !IsTotalsWord(names[end - 1])) break;
    --end;
  }
  return end;
}

}  // namespace import

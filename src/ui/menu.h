#pragma once
// A menu as a table: each row carries the line it shows and what choosing it does, so the lines
// drawn and the dispatch cannot drift apart. The menus differ only in how a choice is read (a
// highlight bar, one key, a typed line); the row it picks is found and run the same way.
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "ui/windows.h"

namespace ui {

template <class Action>
struct MenuRow {
  std::string_view label;
  // None for a line that only informs, or for a choice that just leaves.
  Action action = nullptr;
  // What chooses the row where the menu reads a key or a typed line instead of running a bar;
  // empty for a line nothing chooses.
  std::string_view key = {};
};

// The window's lines, one per row, in order.
template <class Rows>
TextLines LinesOf(const Rows& rows) {
  std::vector<std::string> lines;
  for (const auto& row : rows) lines.emplace_back(row.label);
  return TextLines(std::move(lines));
}

// Row `selection`, counted from 1 as a bar menu returns it; none outside the table.
template <class Rows>
auto RowAt(const Rows& rows, int selection) -> decltype(&*std::begin(rows)) {
  if (selection < 1 || selection > static_cast<int>(std::size(rows))) return nullptr;
  return &*(std::begin(rows) + (selection - 1));
}

// The row whose key is the whole answer; none when no row has it.
template <class Rows>
auto RowFor(const Rows& rows, std::string_view answer) -> decltype(&*std::begin(rows)) {
  for (const auto& row : rows)
    if (!row.key.empty() && row.key == answer) return &row;
  return nullptr;
}

// Every row's key, in order: the characters a single-key menu accepts.
template <class Rows>
std::string KeysOf(const Rows& rows) {
  std::string keys;
  for (const auto& row : rows) keys += row.key;
  return keys;
}

}  // namespace ui

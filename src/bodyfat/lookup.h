#pragma once
// Exact-key lookup in an evenly keyed table: a value between two keys finds no row.
#include <cmath>
#include <span>

#include "bodyfat/tables.h"

namespace bodyfat {

inline const TableRow* FindExactKey(std::span<const TableRow> table, double step, float value) {
  if (table.empty()) return nullptr;
  const double position = (static_cast<double>(value) - table.front().key) / step;
  if (!(position >= 0.0) || position > static_cast<double>(table.size() - 1)) return nullptr;
  if (position != std::floor(position)) return nullptr;
  const TableRow& row = table[static_cast<size_t>(position)];
  return row.key == value ? &row : nullptr;
}

}  // namespace bodyfat

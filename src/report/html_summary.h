#pragma once
// A class's figures for its page: counts, lowest, highest, mean, median, and the histogram.
#include <span>
#include <vector>

#include "report/roster_read.h"

namespace report {

// What the summary and the chart are made of: the compositions of entries in range
// (bodyfat::EntryInRange). The others are marked in the table and left out, since one absurd value
// would move every figure.
struct ClassSummary {
  int students = 0;
  int outOfRange = 0;   // computed, but the entry is out of range
  int notComputed = 0;  // too large to compute
  std::vector<float> inRange;  // in no particular order
  float lowest = 0;
  float highest = 0;
  double mean = 0;
  double median = 0;
};
// The figures, to the bit those of the sorted class, found without sorting it: the median by
// nth_element, the mean summed in the class's order when no partial sum can round.
ClassSummary Summarise(const RosterRead& read);

// Histogram bins over the in-range compositions: 2 points wide when they span at most 20
// points, else 5; bin k holds from + k * width up to, not including, from + (k + 1) * width.
// At least five bins: empty ones are added on both sides of a narrow class.
struct Histogram {
  int width = 0;
  int from = 0;
  std::vector<int> counts;
};
Histogram BinCompositions(const std::vector<float>& sorted);
// The same of compositions in any order, the lowest and highest of them given.
Histogram BinCompositions(std::span<const float> compositions, float lowest, float highest);

}  // namespace report

#include "report/html_summary.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace report {

namespace {

// The class's counts and its in-range compositions in the roster's order.
ClassSummary Counted(const RosterRead& read) {
  ClassSummary s;
  s.students = static_cast<int>(read.records.size());
  s.inRange.reserve(read.records.size());
  for (const RosterRecord& r : read.records) {
    if (!r.composition) {
      ++s.notComputed;
    } else if (!RecordInRange(read.sex, r)) {
      ++s.outOfRange;
    } else {
      s.inRange.push_back(*r.composition);
    }
  }
  return s;
}

double Mean(const std::vector<float>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// Singles from 2^-16 up to 100 are whole multiples of 2^-39, and a sum of up to 163 of them stays
// below 2^14: every partial sum is exact in a double's 53 bits, so the order cannot change the mean.
constexpr float kExactSumLowest = 1.0f / 65536;
constexpr size_t kExactSumMost = 163;

}  // namespace

ClassSummary Summarise(const RosterRead& read) {
  ClassSummary s = Counted(read);
  std::vector<float>& v = s.inRange;
  if (v.empty()) return s;
  const auto [low, high] = std::minmax_element(v.begin(), v.end());
  s.lowest = *low;
  s.highest = *high;
  const size_t count = v.size();
  if (s.lowest >= kExactSumLowest && count <= kExactSumMost) {
    s.mean = Mean(v);
    // The middle one in place, and for an even count the largest below it: the two middle
    // values of the sorted class.
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(count / 2);
    std::nth_element(v.begin(), middle, v.end());
    s.median = count % 2 == 1 ? *middle
                              : (static_cast<double>(*std::max_element(v.begin(), middle)) + *middle) / 2;
  } else {
    // A sum that may round: added in ascending order, as the sorted way adds them.
    std::sort(v.begin(), v.end());
    s.mean = Mean(v);
    s.median = count % 2 == 1 ? v[count / 2] : (static_cast<double>(v[count / 2 - 1]) + v[count / 2]) / 2;
  }
  return s;
}

namespace {
constexpr size_t kFewestBands = 5;
}  // namespace

Histogram BinCompositions(const std::vector<float>& sorted) {
  if (sorted.empty()) return {};
  return BinCompositions(sorted, sorted.front(), sorted.back());
}

Histogram BinCompositions(std::span<const float> compositions, float lowest, float highest) {
  Histogram h;
  if (compositions.empty()) return h;
  h.width = highest - lowest <= 20 ? 2 : 5;
  const int first = static_cast<int>(std::floor(lowest / static_cast<float>(h.width)));
  const int last = static_cast<int>(std::floor(highest / static_cast<float>(h.width)));
  h.from = first * h.width;
  h.counts.assign(static_cast<size_t>(last - first + 1), 0);
  for (const float v : compositions) {
    const int k = static_cast<int>(std::floor(v / static_cast<float>(h.width))) - first;
    ++h.counts[static_cast<size_t>(k)];
  }
  // A class bunched in one or two bands still gets a chart of five, empty bands added above
  // and below in turn (none below 0), so that one bar does not fill the page.
  for (bool above = true; h.counts.size() < kFewestBands; above = !above) {
    if (above || h.from == 0) {
      h.counts.push_back(0);
    } else {
      h.counts.insert(h.counts.begin(), 0);
      h.from -= h.width;
    }
  }
  return h;
}

}  // namespace report

// The page's summary found without sorting the class gives, to the bit, the figures of the
// sorted way; its histogram is the one of the sorted compositions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "report/html_report.h"

namespace report {
namespace {

// A class of these compositions (nullopt: could not be computed), in this order.
RosterRead ClassOf(const std::vector<std::optional<float>>& compositions) {
  RosterRead read;
  for (const std::optional<float>& c : compositions) read.records.push_back({model::StudentEntry{"A", 30, 14, 70}, c});
  return read;
}

// The figures the plain way: the in-range compositions sorted, summed in ascending order.
ClassSummary SortedWay(const RosterRead& read) {
  ClassSummary s;
  s.students = static_cast<int>(read.records.size());
  for (const RosterRecord& r : read.records) {
    if (!r.composition) ++s.notComputed;
    else if (!RecordInRange(read.sex, r)) ++s.outOfRange;
    else s.inRange.push_back(*r.composition);
  }
  std::sort(s.inRange.begin(), s.inRange.end());
  if (!s.inRange.empty()) {
    const size_t count = s.inRange.size();
    s.lowest = s.inRange.front();
    s.highest = s.inRange.back();
    s.mean = std::accumulate(s.inRange.begin(), s.inRange.end(), 0.0) / static_cast<double>(count);
    s.median = count % 2 == 1 ? s.inRange[count / 2]
                              : (static_cast<double>(s.inRange[count / 2 - 1]) + s.inRange[count / 2]) / 2;
  }
  return s;
}

void ExpectSameFigures(const RosterRead& read, const std::string& what) {
  const ClassSummary sorted = SortedWay(read);
  ClassSummary page = Summarise(read);
  EXPECT_EQ(page.students, sorted.students) << what;
  EXPECT_EQ(page.outOfRange, sorted.outOfRange) << what;
  EXPECT_EQ(page.notComputed, sorted.notComputed) << what;
  // The very same doubles, not merely close ones: the page prints them.
  EXPECT_EQ(page.mean, sorted.mean) << what;
  EXPECT_EQ(page.median, sorted.median) << what;
  if (!sorted.inRange.empty()) {
    EXPECT_EQ(page.lowest, sorted.inRange.front()) << what;
    EXPECT_EQ(page.highest, sorted.inRange.back()) << what;
  }
  const Histogram bands = BinCompositions(page.inRange, page.lowest, page.highest);
  const Histogram expected = BinCompositions(sorted.inRange);
  EXPECT_EQ(bands.width, expected.width) << what;
  EXPECT_EQ(bands.from, expected.from) << what;
  EXPECT_EQ(bands.counts, expected.counts) << what;
  std::sort(page.inRange.begin(), page.inRange.end());
  EXPECT_EQ(page.inRange, sorted.inRange) << what;
}

TEST(PageSummary, SameFiguresAsTheSortedWay) {
  const std::optional<float> none;
  const struct {
    const char* what;
    std::vector<std::optional<float>> compositions;
  } kCases[] = {
      {"one", {17.5f}},
      {"two", {30.25f, 10.5f}},
      {"odd count, unsorted", {22.1f, 8.3f, 31.9f, 15.0f, 12.7f}},
      {"even count, unsorted", {22.1f, 8.3f, 31.9f, 15.0f, 12.7f, 40.2f}},
      {"ties at the middle, even", {20.0f, 10.0f, 20.0f, 30.0f, 20.0f, 5.0f}},
      {"ties at the middle, odd", {20.0f, 20.0f, 10.0f, 20.0f, 30.0f}},
      {"all the same", {13.33f, 13.33f, 13.33f, 13.33f}},
      {"descending", {50.0f, 40.0f, 30.0f, 20.0f, 10.0f, 5.0f, 1.0f}},
      {"out of range and not computed among them", {-3.0f, 18.2f, none, 100.0f, 0.0f, 27.4f, 150.0f, 9.9f}},
      {"nothing in range", {-1.0f, none, 100.0f}},
      {"no students", {}},
      // Sums that round in a double: added in another order they give another mean.
      {"tiny compositions beside large ones", {99.99f, 1e-8f, 3e-9f, 57.3f, 1e-7f, 2.5e-8f, 88.1f}},
      {"at the bounds of the exact sum", {1.0f / 65536, 99.99997f, 1.0f / 65536, 50.0f}},
      {"just below them", {0.99999994f / 65536, 99.99997f, 1.3e-5f, 50.0f}},
  };
  for (const auto& c : kCases) ExpectSameFigures(ClassOf(c.compositions), c.what);
}

// More students than the exact sum allows: large compositions first and the smallest ones past
// 2^-16 after them, which a running sum above 2^14 can no longer hold exactly.
TEST(PageSummary, MoreStudentsThanTheExactSumHolds) {
  for (const int large : {164, 170, 200, 300}) {
    std::vector<std::optional<float>> compositions(static_cast<size_t>(large), 99.99f);
    for (int i = 0; i < 40; ++i) compositions.push_back(std::nextafter(1.0f / 65536, 1.0f) * static_cast<float>(1 + i % 3));
    ExpectSameFigures(ClassOf(compositions), std::to_string(large) + " large ones first");
  }
}

// Random classes of every size up to past the most the exact sum allows, values of every
// magnitude in range, many of them repeated.
TEST(PageSummary, RandomClasses) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> composition(0.0f, 100.0f);
  std::uniform_real_distribution<float> exponent(-40.0f, 2.0f);
  for (int trial = 0; trial < 2000; ++trial) {
    const auto size = static_cast<size_t>(random() % 200);
    std::vector<std::optional<float>> compositions;
    for (size_t i = 0; i < size; ++i) {
      switch (random() % 8) {
        case 0: compositions.push_back(std::pow(10.0f, exponent(random))); break;  // tiny to 100
        case 1: compositions.push_back(static_cast<float>(random() % 50)); break;   // ties
        case 2: compositions.push_back(std::nullopt); break;
        case 3: compositions.push_back(composition(random) * 3 - 100); break;      // some out of range
        default: compositions.push_back(std::round(composition(random) * 100) / 100);
      }
    }
    ExpectSameFigures(ClassOf(compositions), "trial " + std::to_string(trial));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace report

// How fast compositions are computed: a million students of each sex per pass.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bodyfat/composition.h"

namespace {

constexpr size_t kStudents = 1'000'000;

// Measurements on the quarter-inch grid spread over the tables and their extension lines,
// from a fixed linear congruential sequence so every run computes the same students.
std::vector<model::StudentEntry> MakeStudents(model::Sex sex) {
  std::vector<model::StudentEntry> students(kStudents);
  uint32_t seed = 12345;
  auto quarters = [&seed](float low, int steps) {
    seed = seed * 1664525u + 1013904223u;
    return low + static_cast<float>((seed >> 8) % static_cast<uint32_t>(steps)) * 0.25f;
  };
  for (model::StudentEntry& s : students) {
    if (sex == model::Sex::male) {
      s.neck = quarters(12, 40);
      s.abdomen = s.neck + quarters(3, 160);
      s.height = quarters(46, 160);
    } else {
      s.weight = quarters(55, 1000) + 0.5f;  // halves: the weight step has work to do
      s.hips = quarters(28, 100);
      s.height = quarters(56, 80);
      s.forearm = quarters(7, 20);
      s.neck = quarters(10, 24);
      s.wrist = quarters(5, 10);
    }
  }
  return students;
}

void Compute(benchmark::State& state, model::Sex sex) {
  const std::vector<model::StudentEntry> original = MakeStudents(sex);
  std::vector<model::StudentEntry> students = original;
  for (auto _ : state) {
    state.PauseTiming();
    students = original;  // the weight step rewrites the weight; start each pass afresh
    state.ResumeTiming();
    float sum = 0;
    for (model::StudentEntry& s : students) sum += bodyfat::ComputeStoredComposition(sex, s);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kStudents));
}

void BM_MaleComposition(benchmark::State& state) { Compute(state, model::Sex::male); }
void BM_FemaleComposition(benchmark::State& state) { Compute(state, model::Sex::female); }

BENCHMARK(BM_MaleComposition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FemaleComposition)->Unit(benchmark::kMillisecond);

}  // namespace

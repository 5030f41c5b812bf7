// What the terminal host works out for one Present after the screen has changed, before curses is
// asked to draw anything: the visible page turned into a frame, blinking applied, and the
// comparison with the last frame. (A Present of an unchanged screen skips all of it.)
#include <benchmark/benchmark.h>

#include <string>

#include "console/terminal/frame.h"

namespace {

console::Screen FullScreen() {
  console::Screen s;
  for (int r = 1; r <= console::kRows; ++r) {
    s.Locate(r, 1);
    s.SetColor(r % 16, r % 8);
    s.Write(std::string(r == console::kRows ? 79 : 80, static_cast<char>('A' + r)));
  }
  return s;
}

// A change that leaves every cell as it was (a cursor move, say).
void BM_FrameNoCellChanged(benchmark::State& state) {
  const console::Screen s = FullScreen();
  const console::Frame shown = console::WithBlink(console::Compose(s), true);
  for (auto _ : state) {
    const console::Frame next = console::WithBlink(console::Compose(s), true);
    auto runs = console::ChangedRuns(shown, next);
    benchmark::DoNotOptimize(runs);
  }
}
BENCHMARK(BM_FrameNoCellChanged);

// A status line rewritten: one row differs.
void BM_FrameOneRowChanged(benchmark::State& state) {
  console::Screen s = FullScreen();
  const console::Frame shown = console::WithBlink(console::Compose(s), true);
  s.Locate(23, 1);
  s.Write(std::string(80, '-'));
  for (auto _ : state) {
    const console::Frame next = console::WithBlink(console::Compose(s), true);
    auto runs = console::ChangedRuns(shown, next);
    benchmark::DoNotOptimize(runs);
  }
}
BENCHMARK(BM_FrameOneRowChanged);

}  // namespace

// How fast numbers become text and roster records are taken apart.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "format/number_text.h"
#include "format/record.h"

namespace {

class MemorySource : public format::ByteSource {
 public:
  explicit MemorySource(const std::string& bytes) : bytes_(bytes) {}
  int Peek() override { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_]) : -1; }
  int Get() override { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1; }
  void Rewind() { pos_ = 0; }

 private:
  const std::string& bytes_;
  size_t pos_ = 0;
};

void BM_RealText(benchmark::State& state) {
  // Typical roster values: quarter inches, hundredths of a percent, and a few awkward ones.
  const std::vector<float> values = {17.5f, 33.25f, 70.75f, 21.37f, 1.0f / 3.0f, 0.00000015f, 12345678.0f, -3.0f};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format::RealText(values[i]));
    i = (i + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealText);

void BM_FormatNumber(benchmark::State& state) {
  float v = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format::FormatNumber("###.##", v));
    v += 0.25f;
    if (v > 999.0f) v = 0.0f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumber);

// One male roster record: the name and three measurements.
void BM_ReadRosterRecord(benchmark::State& state) {
  const std::string record = "\"JOHNSON, MARK  \",33.25,15.5,70.75\r\n";
  MemorySource in(record);
  for (auto _ : state) {
    in.Rewind();
    benchmark::DoNotOptimize(format::ReadTextItem(in));
    for (int k = 0; k < 3; ++k) benchmark::DoNotOptimize(format::ReadNumberItem(in));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(record.size()));
}
BENCHMARK(BM_ReadRosterRecord);

}  // namespace

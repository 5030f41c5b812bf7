// The pending file as a damaged or tampered one may be: the reader either refuses it or gives
// records that are written back to exactly those bytes' records again.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "history/pending.h"

namespace {

bool SameEntry(const model::StudentEntry& a, const model::StudentEntry& b) {
  if (a.name != b.name) return false;
  for (const model::Field& f : model::AllFields()) {
    const float x = a.*f.member;
    const float y = b.*f.member;
    if (std::bit_cast<uint32_t>(x) != std::bit_cast<uint32_t>(y) && !(x != x && y != y)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto records = history::DecodePending(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!records) return 0;
  const auto back = history::DecodePending(history::EncodePending(*records));
  if (!back || back->size() != records->size()) std::abort();
  for (size_t i = 0; i < back->size(); ++i) {
    const history::SaveRecord& a = (*records)[i].save;
    const history::SaveRecord& b = (*back)[i].save;
    if ((*records)[i].kind != (*back)[i].kind || a.className != b.className || a.sex != b.sex || a.date != b.date ||
        a.loadedDate != b.loadedDate || a.marked.size() != b.marked.size() || a.loaded.size() != b.loaded.size())
      std::abort();
    for (size_t m = 0; m < a.marked.size(); ++m)
      if (!SameEntry(a.marked[m].entry, b.marked[m].entry) || a.marked[m].formerName != b.marked[m].formerName) std::abort();
    for (size_t l = 0; l < a.loaded.size(); ++l)
      if (!SameEntry(a.loaded[l], b.loaded[l])) std::abort();
  }
  return 0;
}

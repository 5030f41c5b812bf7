#pragma once
// Students for the tests, built one way: a boy by his three measurements, a girl by her six,
// and a class of boys told apart by their abdomens. Names are kept as given (a file may hold
// any length); Name() pads one as the entry field does.
#include <string>

#include "model/roster.h"

namespace testing_support {

// A name as the entry field gives it: padded (or cut) to 15.
inline std::string Name(std::string s) {
  s.resize(15, ' ');
  return s;
}

inline model::StudentEntry Boy(std::string name, float abdomen, float neck, float height, float composition = 0) {
  return {.name = std::move(name), .abdomen = abdomen, .neck = neck, .height = height, .composition = composition};
}

inline model::StudentEntry Girl(std::string name, float weight, float hips, float height, float forearm, float neck,
                                float wrist, float composition = 0) {
  return {.name = std::move(name), .neck = neck, .height = height, .weight = weight, .hips = hips,
          .forearm = forearm, .wrist = wrist, .composition = composition};
}

// Boys "STUDENT 1" ... padded to 15, abdomens 30.25, 30.5, ... (neck 15, height 70), each
// stored at 17.95.
inline model::Roster MaleClass(int n, std::string fileName = "PE4") {
  model::Roster r;
  r.fileName = std::move(fileName);
  r.count = static_cast<int16_t>(n);
  for (int k = 1; k <= n; ++k)
    r.entries[static_cast<size_t>(k)] =
        Boy(Name("STUDENT " + std::to_string(k)), 30.0f + static_cast<float>(k) / 4, 15, 70, 17.95f);
  return r;
}

}  // namespace testing_support

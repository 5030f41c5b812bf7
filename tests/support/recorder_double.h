#pragma once
// A recorder that keeps every call it is given, for tests of what the screens tell the history.
#include <string>
#include <vector>

#include "flow/recorder.h"

namespace test {

class RecorderDouble : public flow::Recorder {
 public:
  struct Call {
    enum class Kind { saved, pending } kind;
    flow::Recording recording;
  };

  void Saved(const flow::Recording& recording) override { calls.push_back({Call::Kind::saved, recording}); }
  void Pending(const flow::Recording& recording) override { calls.push_back({Call::Kind::pending, recording}); }

  // The trimmed names of a call's marked students, in roster order.
  static std::vector<std::string> MarkedNames(const Call& call) {
    std::vector<std::string> names;
    for (const flow::RecordedStudent& s : call.recording.marked) names.push_back(Trimmed(s.entry.name));
    return names;
  }

  static std::string Trimmed(std::string name) {
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
  }

  std::vector<Call> calls;
};

}  // namespace test

#pragma once
// Test doubles for the formats: an Output that records what was written, line by line, and a
// ByteSource over a string.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "format/output.h"

namespace format::fake {

class RecordingOutput : public StringOutput {
 public:
  // Width 0 behaves as a file: no line width.
  explicit RecordingOutput(int width = 80) : StringOutput(width) {}

  void Write(std::string_view bytes) override {
    EXPECT_EQ(bytes.find_first_of("\r\n"), std::string_view::npos) << "line end inside a write";
    StringOutput::Write(bytes);
  }

  // Every line so far; the last one is the line still open.
  std::vector<std::string> lines() const {
    std::vector<std::string> lines;
    const std::string& all = bytes();
    size_t at = 0;
    for (size_t end; (end = all.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(all.substr(at, end - at));
    lines.push_back(all.substr(at));
    return lines;
  }
  size_t lineEnds() const { return lines().size() - 1; }
};

using format::StringSource;


}  // namespace format::fake

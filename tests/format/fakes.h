#pragma once
// Test doubles for the formats: an Output that records what was written, line by line, and a
// ByteSource over a string.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/format/output.h"

namespace console::fake {

class RecordingOutput : public Output {
 public:
  // Width 0 behaves as a file: no line width.
  explicit RecordingOutput(int width = 80) : width_(width) {}

  int Column() const override { return column_; }
  int Width() const override { return width_; }
  void Write(std::string_view bytes) override {
    EXPECT_EQ(bytes.find_first_of("\r\n"), std::string_view::npos) << "line end inside a write";
    lines_.back() += bytes;
    bytes_ += bytes;
    column_ += static_cast<int>(bytes.size());
  }
  void LineEnd() override {
    bytes_ += "\r\n";
    lines_.emplace_back();
    column_ = 1;
  }

  // Puts the column at c by writing spaces, as a caller's earlier output would.
  void MoveTo(int c) { Write(std::string(static_cast<size_t>(c - column_), ' ')); }

  // Every line so far; the last one is the line still open.
  const std::vector<std::string>& lines() const { return lines_; }
  const std::string& bytes() const { return bytes_; }
  size_t lineEnds() const { return lines_.size() - 1; }

 private:
  int width_;
  int column_ = 1;
  std::vector<std::string> lines_{1};
  std::string bytes_;
};

using console::StringSource;


}  // namespace console::fake

#pragma once
// The fuzz input as the byte source the readers take.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/output.h"

namespace fuzz {

class Bytes : public format::ByteSource {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int Peek() override { return pos_ < size_ ? data_[pos_] : -1; }
  int Get() override { return pos_ < size_ ? data_[pos_++] : -1; }
  size_t position() const { return pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace fuzz

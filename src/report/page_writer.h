#pragma once
// The one buffered writer of the reports and pages: text goes into a buffer through a pointer, so
// that a cell's markup and digits go in with a few stores each rather than one append per piece.
// Written into a string, the string itself is the buffer, grown a few kilobytes at a time; written
// to a stream, the buffer is a block that goes out whenever it is full, so a million rows are
// written as fast as they are made and never held whole. Nothing else may write to the string or
// the stream while a writer is on it.
#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

namespace report {

class PageWriter {
 public:
  // Appends to `page`, which holds the whole text when the writer is gone.
  explicit PageWriter(std::string& page) : page_(page), at_(page.data() + page.size()), end_(at_) {}
  // Writes to `out` a block of `block` bytes at a time, and what is left when the writer is gone.
  explicit PageWriter(std::ostream& out, size_t block = kBlock);
  ~PageWriter();
  PageWriter(const PageWriter&) = delete;
  PageWriter& operator=(const PageWriter&) = delete;

  static constexpr size_t kBlock = 1 << 20;

  PageWriter& operator<<(std::string_view text) {
    if (!text.empty()) {  // an empty view may have no bytes to copy from
      std::memcpy(Room(text.size()), text.data(), text.size());
      at_ += text.size();
    }
    return *this;
  }
  PageWriter& operator<<(char c) {
    *Room(1) = c;
    ++at_;
    return *this;
  }

  // A place for `n` bytes; Wrote(end) once they are there.
  char* Room(size_t n) {
    if (static_cast<size_t>(end_ - at_) < n) Grow(n);
    return at_;
  }
  void Wrote(char* end) { at_ = end; }

 private:
  void Grow(size_t n);

  std::string block_;             // the buffer when writing to a stream
  std::ostream* out_ = nullptr;   // the stream, or none when writing into a string
  std::string& page_;
  char* at_;   // the end of what is written; from here to end_, room not yet written
  char* end_;
};

// The page's numbers, each the same bytes as its general formatting (noted at each) and most
// of them written straight from their digits.

// The short ways below also write at a place of the caller's with room for kShortMost bytes,
// and give the end of what they wrote.
inline constexpr size_t kShortMost = 24;

// A whole number as std::to_string gives it.
void PutInteger(PageWriter& out, long value);
char* IntegerAt(char* at, long value);
// As the printout's picture shows a value rounded to `decimals` places (0 or 2), halves away
// from zero, with as many whole digits as it needs and no leading blank: the short way for a
// single inside "###.##" (two places) or below ten million (none), else format::FormatNumber
// through a picture wider than any single.
void PutNumber(PageWriter& out, double value, int decimals);
// PutNumber's short way: nullptr, and nothing written, for a value that needs the general one.
char* ShortNumberAt(char* at, double value, int decimals);
// As std::to_chars gives `value` to two places (ties to even), trailing zeros and a bare point
// dropped: the chart's coordinates.
void PutChartNumber(PageWriter& out, double value);

}  // namespace report

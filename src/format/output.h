#pragma once
// The two small device shapes the text formats are written against: somewhere text goes
// (screen, printer, file) and somewhere bytes come from (a file, or a typed line).
#include <string>
#include <string_view>
#include <utility>

namespace format {

class Output {
 public:
  virtual ~Output() = default;
  // Current column, counted from 1.
  virtual int Column() const = 0;
  // Line width in columns; 0 for a file, which has no width limit.
  virtual int Width() const = 0;
  // Bytes with no line end inside; the destination advances its column.
  virtual void Write(std::string_view bytes) = 0;
  // Screen: column 1 of the next row. Printer and file: CR LF.
  virtual void LineEnd() = 0;
};

// Items are not split across lines: one that would run past the width starts a new line, unless
// it already starts one.
inline void EndLineUnlessFits(Output& out, size_t length) {
  const int width = out.Width();
  const int column = out.Column();
  if (width > 0 && column != 1 && column + static_cast<int>(length) - 1 > width) out.LineEnd();
}

// Text kept in memory, lines ending CR LF. The column can be moved back along the open line, and
// what is written there replaces what stood there, as on a screen row.
class StringOutput : public Output {
 public:
  // Width 0: no line width, as a file.
  explicit StringOutput(int width = 0) : width_(width) {}
  int Column() const override { return column_; }
  int Width() const override { return width_; }
  void Write(std::string_view bytes) override {
    const size_t at = lineStart_ + static_cast<size_t>(column_ - 1);
    if (bytes_.size() < at + bytes.size()) bytes_.resize(at + bytes.size(), ' ');
    bytes_.replace(at, bytes.size(), bytes);
    column_ += static_cast<int>(bytes.size());
  }
  void LineEnd() override {
    bytes_ += "\r\n";
    lineStart_ = bytes_.size();
    column_ = 1;
  }
  // Column `column` of the open line; blanks fill the line up to it when it is shorter.
  void MoveTo(int column) {
    column_ = column;
    const size_t at = lineStart_ + static_cast<size_t>(column_ - 1);
    if (bytes_.size() < at) bytes_.resize(at, ' ');
  }
  const std::string& bytes() const { return bytes_; }

 private:
  int width_;
  int column_ = 1;
  size_t lineStart_ = 0;
  std::string bytes_;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Next byte without taking it, or -1 when no byte is left.
  virtual int Peek() = 0;
  // Takes the next byte, or returns -1 when no byte is left.
  virtual int Get() = 0;
};

// The bytes of a string, from the start.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  int Peek() override { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_]) : -1; }
  int Get() override { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1; }
  // What has not been taken yet.
  std::string_view rest() const { return std::string_view(bytes_).substr(pos_); }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

}  // namespace format

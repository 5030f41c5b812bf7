#pragma once
// The two small device shapes the text formats are written against: somewhere text goes
// (screen, printer, file) and somewhere bytes come from (a file, or a typed line).
#include <string_view>

namespace console {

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

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Next byte without taking it, or -1 when no byte is left.
  virtual int Peek() = 0;
  // Takes the next byte, or returns -1 when no byte is left.
  virtual int Get() = 0;
};

}  // namespace console

#pragma once
// How numbers and text reach the screen, the printer and roster files, and how they are read
// back. Pure functions over an Output (which keeps the current column) or a ByteSource.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "console/format/listing.h"
#include "console/format/output.h"

namespace console {

// An item of a print or record: text, a 16-bit integer, or a single-precision real.
using Value = std::variant<std::string, int, float>;

// What follows a printed item: nothing (";"), the next print zone (","), or the end of the line.
enum class Sep { None, Zone, End };

struct Item {
  Item(Value v, Sep s = Sep::End) : value(std::move(v)), sep(s) {}
  Item(const char* text, Sep s = Sep::End) : value(std::string(text)), sep(s) {}
  Item(std::string_view text, Sep s = Sep::End) : value(std::string(text)), sep(s) {}
  Value value;
  Sep sep;
};

// Sign character (blank or "-") and digits.
std::string IntegerText(long value);
// Sign character and the shortest 7-significant-digit form of the single-precision value.
std::string RealText(float value);
// A number as a record field: no leading blank for positive values. Text comes back quoted.
std::string RecordNumberText(const Value& number);

// Plain printing. Each item is followed by its separator; a line end follows the operation only
// when the last item's separator is End. No items at all: just a line end.
void PrintItems(Output& out, std::initializer_list<Item> items);
void PrintItems(Output& out, std::span<const Item> items);
// An empty print: just a line end.
void PrintLine(Output& out);
// Move to column n within a print operation.
void Tab(Output& out, int n);
// Numbers through a picture such as "###.##"; `last` is what follows the last value.
void PrintFormatted(Output& out, std::string_view picture, std::initializer_list<float> values,
                    Sep last = Sep::End);
void PrintFormatted(Output& out, std::string_view picture, std::span<const float> values,
                    Sep last = Sep::End);
// The text one value gives through the whole picture, the characters around its field included
// (the "%" overflow too). A picture without a "#" raises 5.
std::string FormatNumber(std::string_view picture, double value);

// Record form: quoted texts, bare numbers, commas between, CR LF (the Output's line end) after.
void WriteRecord(Output& out, std::initializer_list<Value> items);
void WriteRecord(Output& out, std::span<const Value> items);

// True when no byte is left or the next byte is 26.
bool AtEndOfFile(ByteSource& in);
// The next item of a record, with the comma or line end (CR, CR LF or LF alone) after it;
// reading with nothing left raises 62.
std::string ReadTextItem(ByteSource& in);
float ReadNumberItem(ByteSource& in);
// Everything up to the next line end: CR, CR LF or LF alone, consumed; NUL bytes dropped.
std::string ReadWholeLine(ByteSource& in);

// Text to number: blanks inside are ignored, E or D exponents, &H hex and &O octal.
double TextToNumber(std::string_view text);
// The same, brought to the nearest single-precision value from the decimal text itself.
float TextToSingle(std::string_view text);
// Round half to even into a 16-bit integer; raises 6 outside -32768..32767.
int ToInteger16(double value);

// What a prompted answer must convert to.
enum class InputKind { Text, Integer, Single };
struct ParsedAnswer {
  enum class Status { Ok, Redo, Overflow };
  Status status = Status::Ok;
  Value value;
};
// The line must hold exactly one item of the kind; an empty line gives "" or 0. Overflow: an
// integer outside -32768..32767 or a single beyond the single range.
ParsedAnswer ParseAnswer(std::string_view line, InputKind kind);

// The line editor of prompted input, as a state machine over key codes.
class LineEditor {
 public:
  enum class Result { Continue, Done, Bell };
  explicit LineEditor(size_t capacity = 255) : capacity_(capacity) {}
  // ch: the character, or 0 with scan the extended key's scan code.
  Result Apply(uint8_t ch, uint8_t scan);
  const std::string& text() const { return text_; }
  size_t cursor() const { return cursor_; }
  bool insertMode() const { return insert_; }

 private:
  size_t capacity_;
  std::string text_;
  size_t cursor_ = 0;
  bool insert_ = true;
};

// Directory listing: the directory line, 18-character entries side by side, a line end and the
// free space line.
void ListFiles(Output& out, const DirectoryListing& listing);

}  // namespace console

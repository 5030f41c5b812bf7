#pragma once
// Taking typed and stored text apart: the item and number scanners that reading records and
// checking prompted answers share.
#include <cstddef>
#include <string>
#include <string_view>

#include "format/output.h"

namespace format::scanning {

inline constexpr int kEndOfFileByte = 26;

inline bool AtEnd(int c) { return c < 0 || c == kEndOfFileByte; }

// A line end is CR, with an LF directly after it belonging to it, or an LF alone: files from
// Linux editors and spreadsheet exports end their lines so. The program's own files never hold
// a bare LF, so nothing they rely on changes.
inline bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

void TakeLineEnd(ByteSource& in);
void SkipSpaces(ByteSource& in);

// What ended an item.
enum class Stop { Comma, LineEnd, EndOfFile, Other };

// Spaces after an item are skipped up to the comma or line end, which is taken. Anything else
// is left for the next item.
Stop TakeSeparator(ByteSource& in);
// One text item; the caller has skipped leading spaces and checked that a byte is there.
std::string TextItem(ByteSource& in, Stop& stop);

// A number as far as it goes in a text. Blanks between its characters do not count.
struct NumberScan {
  bool found = false;     // at least one digit
  bool negative = false;
  bool radix = false;     // &H or &O
  double radixValue = 0;
  std::string decimal;    // digits, point and exponent, cleaned for conversion
  size_t end = 0;         // just past the last character used
};
NumberScan ScanNumber(std::string_view text);
// The scanned number's value; out of range, infinite or 0.
double ScannedDouble(const NumberScan& s);
float ScannedSingle(const NumberScan& s);

// Half to even, as every store into an integer does.
double RoundHalfEven(double v);
// Nothing but the blanks ignored inside a number.
bool OnlyBlanks(std::string_view rest);

}  // namespace format::scanning

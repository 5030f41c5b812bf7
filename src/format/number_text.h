#pragma once
// Numbers to text in the plain, record and picture forms, and text back to numbers.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "format/value.h"

namespace format {

// Sign character (blank or "-") and digits.
std::string IntegerText(long value);
// Sign character and the shortest 7-significant-digit form of the single-precision value.
std::string RealText(float value);
// A number as a record field: no leading blank for positive values. Text comes back quoted.
std::string RecordNumberText(const Value& number);
// The text one value gives through the whole picture, the characters around its field included
// (the "%" overflow too). A picture without a "#" raises 5.
std::string FormatNumber(std::string_view picture, double value);

// The same as FormatNumber(picture, value) and as RecordNumberText of a single, appended to `out`
// straight from the digits: the reports' hot path, the one every writer of a record number takes.
// Values and pictures the short way does not cover go through the general formatting.
void AppendFormatted(std::string& out, std::string_view picture, float value);
void AppendRecordSingle(std::string& out, float value);
// The short way of AppendRecordSingle alone, written at `at` (room for kRecordSingleRoom bytes):
// the end of what it wrote, or nullptr when the value needs the general formatting. It takes
// whole quarters below 100000 and whole hundredths below 10000 either way: every measurement and
// composition.
inline constexpr size_t kRecordSingleRoom = 16;
char* PutRecordSingle(char* at, float value);

// A change in hundredths as the reports print it: "+1.25", -50 gives "-0.50", no change "0.00".
// At most kRecordSingleRoom bytes.
char* PutChangeText(char* at, int hundredths);
void AppendChangeText(std::string& out, int hundredths);
std::string ChangeText(int hundredths);

// The pages' numbers, written at `at` with room for kShortNumberRoom bytes; the end of what was
// written. A whole number as std::to_string gives it.
inline constexpr size_t kShortNumberRoom = 24;
char* PutIntegerText(char* at, long value);
// `value` rounded to `decimals` places (0 or 2), halves away from zero, with as many whole digits
// as it needs and no leading blank, as the printout's picture shows it. The short way takes a
// single inside "###.##" (two places) or below ten million (none); nullptr, nothing written, for
// the rest, which FixedText takes through a picture wider than any single.
char* PutShortFixed(char* at, double value, int decimals);
std::string FixedText(double value, int decimals);
// As std::to_chars gives `value` to two places (ties to even), trailing zeros and a bare point
// dropped: the charts' coordinates. The short way takes positive values below 1e9 (nullptr for
// the rest); ChartText takes every value.
char* PutShortChartText(char* at, double value);
std::string ChartText(double value);

// Text to number: blanks inside are ignored, E or D exponents, &H hex and &O octal.
double TextToNumber(std::string_view text);
// The same, brought to the nearest single-precision value from the decimal text itself.
float TextToSingle(std::string_view text);
// TextToSingle of plain unsigned decimals ("40.75", "9", "007.1", ".5", "12."): at most nine
// characters, digits and one point, the digits below 2^24 as an integer. nullopt for anything
// else, which the general conversion takes.
std::optional<float> PlainDecimalSingle(std::string_view text);
// The same on the run of digits and points at `p`: its end, with its value in `value`; nullptr
// when that run is no plain decimal.
const char* ReadPlainDecimal(const char* p, const char* end, float& value);
// Round half to even into a 16-bit integer; raises 6 outside -32768..32767.
int ToInteger16(double value);

}  // namespace format

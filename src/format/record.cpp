// Records written and read back item by item, and whole lines.
#include "format/record.h"

#include <cmath>

#include "format/error.h"
#include "format/number_text.h"
#include "format/scanning.h"

namespace format {

using namespace scanning;

void WriteRecord(Output& out, std::initializer_list<Value> items) {
  WriteRecord(out, std::span<const Value>(items.begin(), items.size()));
}

void WriteRecord(Output& out, std::span<const Value> items) {
  std::string line;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) line += ',';
    line += RecordNumberText(items[i]);
  }
  out.Write(line);
  out.LineEnd();
}

bool AtEndOfFile(ByteSource& in) { return AtEnd(in.Peek()); }

std::string ReadTextItem(ByteSource& in) {
  SkipSpaces(in);
  if (AtEnd(in.Peek())) Fail(ErrorCode::kPastEnd);
  Stop stop{};
  return TextItem(in, stop);
}

float ReadNumberItem(ByteSource& in) {
  SkipSpaces(in);
  if (AtEnd(in.Peek())) Fail(ErrorCode::kPastEnd);
  std::string text;
  for (int c = in.Peek(); !AtEnd(c) && c != ' ' && c != ',' && !IsLineEnd(c); c = in.Peek()) {
    text.push_back(static_cast<char>(in.Get()));
  }
  // The line end after the last number is taken too, so the end of the file shows at once.
  TakeSeparator(in);
  const float value = TextToSingle(text);
  // A number past the single-precision range cannot be held: the overflow error.
  if (std::isinf(value)) Fail(ErrorCode::kOverflow);
  return value;
}

std::string ReadWholeLine(ByteSource& in) {
  if (AtEnd(in.Peek())) Fail(ErrorCode::kPastEnd);
  std::string line;
  for (int c = in.Peek(); !AtEnd(c); c = in.Peek()) {
    if (IsLineEnd(c)) {
      TakeLineEnd(in);
      break;
    }
    in.Get();
    if (c != 0) line.push_back(static_cast<char>(c));
  }
  return line;
}

}  // namespace format

#pragma once
// The check of a prompted answer: one item of the asked kind on the typed line.
#include <string_view>

#include "format/value.h"

namespace format {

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

}  // namespace format

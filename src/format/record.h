#pragma once
// Roster records: items written in record form, and items and whole lines read back.
#include <initializer_list>
#include <span>
#include <string>

#include "format/output.h"
#include "format/value.h"

namespace format {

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

}  // namespace format

#pragma once
// Code page 437, the PC's character set. Bytes stay bytes inside the program; these turn them
// into Unicode at the screen and turn typed Unicode back into bytes.
#include <cstdint>
#include <optional>
#include <string>

namespace format {

// The character the PC shows for a byte. Every byte has its own glyph, the control bytes
// included, so nothing from a file reaches a terminal as a control code. Byte 0 is a blank
// (a figure space, so that it stays distinct from the ordinary space).
char32_t Cp437ToUnicode(uint8_t byte);

// The byte that shows as a code point, if code page 437 has it.
std::optional<uint8_t> UnicodeToCp437(char32_t codePoint);

// The upper-case form of a letter where code page 437 has one (a to z, ü, é, ä, å, æ, ö, ñ, ç,
// and Greek σ and φ); any other character as it is (à, ß, ÿ have no capital there).
char32_t UpperCaseInCp437(char32_t codePoint);
// The same for a byte of code page 437, and for every byte of a text in it.
uint8_t UpperCaseByteInCp437(uint8_t byte);
std::string UpperCaseInCp437(std::string bytes);

// UTF-8 of a code point appended to out (invalid code points become U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);

// A byte's glyph as UTF-8.
std::string Cp437ToUtf8(uint8_t byte);

// A printable ASCII character that stands in for a byte's glyph on a terminal that can show
// nothing else: one column each, so a screen keeps its layout.
char Cp437ToAscii(uint8_t byte);

}  // namespace format

#pragma once
// Text from outside the program (CSV cells, host paths) made safe to print on a terminal or to
// put in a report.
#include <optional>
#include <string>
#include <string_view>

namespace report {

// UTF-8 to code points; nullopt for bytes that are not UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view s);

// A CSV cell shown back in a message: control characters as the glyphs the PC shows for them,
// bytes that are not UTF-8 as U+FFFD, and no more than 40 characters.
std::string ShownCell(std::string_view text);

// A host path as the file system holds it (the user's own text, UTF-8 kept as it is): its
// control bytes become their pictures, so that no terminal or spreadsheet obeys them, and a
// byte that is not UTF-8 becomes U+FFFD, so that a page in UTF-8 stays UTF-8.
std::string ShownHostText(std::string_view path);

}  // namespace report

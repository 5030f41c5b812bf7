#pragma once
// A spreadsheet's CSV export in the character sets teachers save it in: UTF-8, UTF-16 with a
// byte-order mark ("Unicode text"), or Windows-1252 (the "ANSI" CSV of Western Windows), read as
// the UTF-8 table the import works on.
#include <optional>
#include <string>
#include <string_view>

#include "import/csv.h"

namespace import {

// The table of the file's bytes, every field in UTF-8, split by the separator of its header row
// (a title row above it may have none). UTF-16 is read by its byte-order mark. A
// file that is not UTF-8 but whose every byte Windows-1252 defines is read as Windows-1252, and
// `note` says so; any other text that is not UTF-8 is an error naming its first row.
std::optional<CsvTable> ParseSheet(std::string_view bytes, CsvError& error, std::string& note);

}  // namespace import

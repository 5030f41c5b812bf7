#pragma once
// When two roster names are one student: blanks at the end and case do not count, for the
// letters of code page 437 that have both cases (format::UpperCaseInCp437, as typed and imported
// names are stored) as well as for A to Z.
#include <optional>
#include <string>
#include <string_view>

namespace history {

// The name with its blanks at the end dropped and every letter in upper case; two names are one
// student's when their keys are equal.
std::string MatchKey(std::string_view name);
// MatchKey(a) == MatchKey(b), without making the keys.
bool SameStudentName(std::string_view a, std::string_view b);

// A name typed on the command line (UTF-8) in the roster's code page 437; nullopt when it holds
// a character the rosters cannot.
std::optional<std::string> RosterName(std::string_view utf8);

}  // namespace history

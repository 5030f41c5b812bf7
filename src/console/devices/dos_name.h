#pragma once
// DOS names as text, before any host directory is looked at: which characters a name may hold,
// cutting a name to 8.3, matching a pattern with * and ?, and taking a path apart.
#include <string>
#include <string_view>
#include <vector>

namespace console::dos {

char Upper(char c);
// Equal but for the case of ASCII letters, as DOS compared names.
bool IEquals(std::string_view a, std::string_view b);
bool HasWildcard(std::string_view s);

enum class NameStatus { Ok, Empty, Bad };

// Checks one name (with * and ? when wildcards) and, when Ok and out is given, puts it there
// cut to 8.3. Empty: nothing before the point (".MAL").
NameStatus CheckName(std::string_view in, bool wildcards, std::string* out);

// A host name the program can see: a DOS name as it stands, nothing to cut.
bool IsHostDosName(const std::string& name);

// The 11-character name-and-extension form DOS matched patterns in, upper case and padded with
// blanks; a * becomes ? to the end of its part.
std::string Fcb(std::string_view name);
// Whether a name in that form matches a pattern in that form.
bool FcbMatch(const std::string& pattern, const std::string& name);

// A name taken apart: drive letter (0 for none), whether it starts at the root, the directory
// parts and the last part. Backslashes and slashes both separate.
struct NameParts {
  char letter = 0;
  bool absolute = false;
  std::vector<std::string> dirs;
  std::string leaf;
};
NameParts Split(std::string_view text);

}  // namespace console::dos

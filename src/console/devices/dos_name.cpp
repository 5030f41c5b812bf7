/*
 * Handles DOS names purely as text and keeps no state. Split takes a path apart, CheckName judges
 * a single part and cuts it to 8.3, and Fcb lays a name out in fixed columns so that FcbMatch can
 * compare position by position.
 */
#include "console/devices/dos_name.h"

#include <algorithm>

namespace console::dos {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsWildcard(char c) { return c == '*' || c == '?'; }

// Characters a DOS name can hold (the point is handled apart). Bytes above 126 are refused:
// they would reach the host in no agreed encoding.
bool IsNameChar(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if (c <= ' ' || c >= 127) return false;
  // The point is in this list, so a second one makes a name bad: "A.B.C" is split at the first
  // point and leaves "B.C" as its extension.
  return std::string_view("\"*+,./:;<=>?[\\]|").find(ch) == std::string_view::npos;
}

// A * fills the rest of its part with ?, and a ? matches any character or the blank padding.
void FcbField(std::string& out, std::string_view part, size_t width) {
  size_t n = 0;
  for (char c : part) {
    if (n == width) break;
    if (c == '*') {
      // With width 8, "AB*" becomes AB and six question marks; whatever follows the * in that part
      // is ignored.
      out.append(width - n, '?');
      n = width;
      break;
    }
    out.push_back(Upper(c));
    ++n;
  }
  out.append(width - n, ' ');
}

}  // namespace

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

bool HasWildcard(std::string_view s) { return std::any_of(s.begin(), s.end(), IsWildcard); }

NameStatus CheckName(std::string_view in, bool wildcards, std::string* out) {
  const size_t dot = in.find('.');
  const std::string_view base = in.substr(0, dot);
  // Without the npos test, dot + 1 would wrap to 0 and the whole name would be taken as its own
  // extension.
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : in.substr(dot + 1);
  const auto valid = [wildcards](std::string_view part) {
    return std::all_of(part.begin(), part.end(),
                       [wildcards](char c) { return IsNameChar(c) || (wildcards && IsWildcard(c)); });
  };
  // Runs before the cut and before the empty test, so a bad character past the eighth place still
  // refuses the name, and ".A+B" is Bad rather than Empty.
  if (!valid(base) || !valid(ext)) return NameStatus::Bad;
  if (base.empty()) return NameStatus::Empty;
  if (out) {
    *out = std::string(base.substr(0, 8));
    // The point is written only with an extension, so "NAME." comes out as "NAME".
    if (!ext.empty()) *out += "." + std::string(ext.substr(0, 3));
  }
  return NameStatus::Ok;
}

bool IsHostDosName(const std::string& name) {
  std::string cut;
  // "LONGFILENAME.TXT" passes the check but is cut to "LONGFILE.TXT"; the difference makes it no
  // DOS name.
  return CheckName(name, false, &cut) == NameStatus::Ok && cut == name;
}

std::string Fcb(std::string_view name) {
  const size_t dot = name.find('.');
  std::string out;
  FcbField(out, name.substr(0, dot), 8);
  FcbField(out, dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1), 3);
  return out;
}

// Both strings must come from Fcb: name is indexed up to the pattern's length without a check of
// its own.
bool FcbMatch(const std::string& pattern, const std::string& name) {
  for (size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

NameParts Split(std::string_view text) {
  NameParts p;
  if (text.size() >= 2 && text[1] == ':' && Upper(text[0]) >= 'A' && Upper(text[0]) <= 'Z') {
    p.letter = Upper(text[0]);
    text.remove_prefix(2);
  }
  p.absolute = !text.empty() && IsSeparator(text[0]);
  std::string part;
  for (char c : text) {
    if (IsSeparator(c)) {
      if (!part.empty()) p.dirs.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  // Empty after a trailing separator: "C:\A\" gives the directory A and no leaf. A final ".."
  // lands here too, not in dirs.
  p.leaf = part;
  return p;
}

}  // namespace console::dos

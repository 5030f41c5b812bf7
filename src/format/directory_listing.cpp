// The directory listing of the roster and utility menus: 18-character entries side by side.
#include <limits>

#include "format/directory_listing.h"
#include "format/number_text.h"

namespace format {
namespace {

std::string EntryText(const DirectoryEntry& entry) {
  std::string text = entry.name;
  if (text.size() < 8) text.append(8 - text.size(), ' ');
  std::string extension;
  if (!entry.extension.empty()) extension.append(1, '.').append(entry.extension);
  if (extension.size() < 4) extension.append(4 - extension.size(), ' ');
  return text + extension + (entry.isDirectory ? "<DIR> " : "      ");
}

}  // namespace

void ListFiles(Output& out, const DirectoryListing& listing) {
  out.Write(listing.directory);
  out.LineEnd();
  for (const DirectoryEntry& entry : listing.entries) {
    const std::string text = EntryText(entry);
    EndLineUnlessFits(out, text.size());
    out.Write(text);
  }
  if (out.Column() != 1) out.LineEnd();
  constexpr auto kMost = static_cast<uint64_t>(std::numeric_limits<long>::max());
  const long free = static_cast<long>(listing.freeBytes < kMost ? listing.freeBytes : kMost);
  out.Write(IntegerText(free) + " Bytes free");
  out.LineEnd();
}

}  // namespace format

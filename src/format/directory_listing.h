#pragma once
// A directory listing as the disk reports it, and its printed form in the roster and utility
// menus.
#include <cstdint>
#include <string>
#include <vector>

#include "format/output.h"

namespace format {

struct DirectoryEntry {
  std::string name;       // up to 8 characters, as the host spells it
  std::string extension;  // up to 3 characters, no point
  bool isDirectory = false;
};

struct DirectoryListing {
  std::string directory;  // drive letter, colon and path, for instance C:\ or C:\CLASSES
  std::vector<DirectoryEntry> entries;
  uint64_t freeBytes = 0;
};

// The directory line, 18-character entries side by side, a line end and the free space line.
void ListFiles(Output& out, const DirectoryListing& listing);

}  // namespace format

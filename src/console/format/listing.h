#pragma once
// A directory listing as the disk reports it and the listing format prints it.
#include <cstdint>
#include <string>
#include <vector>

namespace console {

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

}  // namespace console

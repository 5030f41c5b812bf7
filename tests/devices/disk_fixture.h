#pragma once
// The drives every disk test works on, and what the tests read back from them.
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/devices/disk.h"
#include "support/errors.h"
#include "support/files.h"

namespace console {

namespace fs = std::filesystem;
using testing_support::ErrorOf;

inline std::string ReadAll(InputFile& in) {
  std::string s;
  for (int c; (c = in.Get()) >= 0;) s.push_back(static_cast<char>(c));
  return s;
}

inline std::set<std::string> HostNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

inline std::vector<std::string> EntryTexts(const format::DirectoryListing& l) {
  std::vector<std::string> out;
  for (const auto& e : l.entries)
    out.push_back(e.name + (e.extension.empty() ? "" : "." + e.extension) + (e.isDirectory ? "/" : ""));
  return out;
}

// C: and D: exist; A: is mapped to a directory that is not there (a drive with no disk in it).
class DiskTest : public ::testing::Test {
 protected:
  DiskTest() {
    fs::create_directory(c());
    fs::create_directory(d());
  }
  fs::path c() const { return tmp_.path() / "c"; }
  fs::path d() const { return tmp_.path() / "d"; }
  fs::path a() const { return tmp_.path() / "a"; }
  void Save(std::string_view name, std::string_view text) {
    auto out = disk_.OpenForOutput(name);
    out->Write(text);
    out->Close();
  }
  std::string Load(std::string_view name) {
    auto in = disk_.OpenForInput(name);
    return ReadAll(*in);
  }

  TempDir tmp_;
  Disk disk_{{{'C', tmp_.path() / "c"}, {'D', tmp_.path() / "d"}, {'A', tmp_.path() / "a"}}};
};

}  // namespace console

/*
 * Works out where the program's state may live and creates such a directory on demand. Finding the
 * candidates touches no directory; only the making step changes the host.
 */
#include "console/devices/state_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace console {

namespace fs = std::filesystem;

std::optional<fs::path> AbsolutePathFrom(const char* value) {
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path p(value);
  if (!p.is_absolute()) return std::nullopt;
  return p.lexically_normal();
}

std::vector<fs::path> StateDirectories(const EnvLookup& env) {
  std::vector<fs::path> dirs;
  if (auto state = AbsolutePathFrom(env("XDG_STATE_HOME"))) dirs.push_back((*state / "talvena").lexically_normal());
  std::optional<fs::path> home = AbsolutePathFrom(env("HOME"));
  if (!home) {
    // Reached also when HOME is empty or relative, not just unset.
    if (const passwd* pw = ::getpwuid(::getuid())) home = AbsolutePathFrom(pw->pw_dir);
  }
  if (home) {
    const fs::path dir = (*home / ".local" / "state" / "talvena").lexically_normal();
    // XDG_STATE_HOME=/home/u/.local/state with HOME=/home/u gives the same directory twice, so it
    // is listed once.
    if (dirs.empty() || dirs.front() != dir) dirs.push_back(dir);
  }
  return dirs;
}

int MakePrivateDirectories(const fs::path& dir) {
  fs::path at;
  for (const fs::path& part : dir) {
    at /= part;
    if (::mkdir(at.c_str(), 0700) == 0) continue;
    // Trying mkdir first leaves no gap between a check and the making; an existing directory, or a
    // link to one, is accepted with its mode unchanged.
    if (errno != EEXIST) return errno;
    struct stat st {};
    if (::stat(at.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  }
  return 0;
}

}  // namespace console

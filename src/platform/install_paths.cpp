// Where the shipped data and the user's configuration are found; see
// install_paths.h.
#include "platform/install_paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace zolt::platform {
namespace {

namespace fs = std::filesystem;

bool HoldsStationData(const fs::path& dir) {
  // With an error code passed in, a missing or unreadable folder answers false instead of
  // throwing, so the search goes on to the next candidate.
  std::error_code ec;
  return fs::is_regular_file(dir / "station" / "MAPLIST.ZOL", ec);
}

// A folder as the user would read it in a message: absolute, without "..".
std::string Tidy(const fs::path& dir) {
  std::error_code ec;
  // Should absolute() fail, the path is shown as given. Normalising works on the text alone, so
  // symbolic links stay unresolved.
  const fs::path absolute = fs::absolute(dir, ec);
  return (ec ? dir : absolute).lexically_normal().string();
}

}  // namespace

DataDirSearch FindDataDir(const std::string& given, const std::string& program_folder,
                          const std::string& built_prefix) {
  std::vector<fs::path> candidates;
  if (!given.empty()) {
    candidates.emplace_back(given);
  } else {
    candidates.push_back(fs::path(program_folder) / "data");
    candidates.push_back(fs::path(program_folder) / ".." / "share" / "zolt");
    if (!built_prefix.empty()) candidates.push_back(fs::path(built_prefix) / "share" / "zolt");
  }
  DataDirSearch search;
  for (const fs::path& dir : candidates) {
    const std::string tidy = Tidy(dir);
    // Two candidates can be one folder: a program in /usr/bin built for /usr gives /usr/share/zolt
    // twice, and it is checked and listed once.
    if (std::find(search.tried.begin(), search.tried.end(), tidy) != search.tried.end()) continue;
    search.tried.push_back(tidy);
    if (HoldsStationData(dir)) {
      search.found = tidy;
      return search;
    }
  }
  return search;
}

std::string UserConfigDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // An unset, empty or relative value falls through to HOME; without HOME the result is relative
  // to the working directory.
  if (xdg && *xdg == '/') return (fs::path(xdg) / "zolt").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".config" / "zolt").string();
}

}  // namespace zolt::platform

// Where the program finds what it did not write itself: the station data it
// ships with (the default map set, the demonstration traffic), and the
// user's configuration directory for what belongs to the desktop rather
// than to a station (the window's size).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zolt::platform {

// The shipped station data: the folder `given` (the --data option) alone
// when one is given; else, in order, "data" beside the program (a build
// tree), "../share/zolt" beside it (an installed program, wherever its
// prefix was moved), and the share/zolt of the prefix the program was built
// for. A folder counts when it holds "station/MAPLIST.ZOL".
struct DataDirSearch {
  std::optional<std::string> found;
  std::vector<std::string> tried;  // every folder looked at, in order
};
DataDirSearch FindDataDir(const std::string& given, const std::string& program_folder,
                          const std::string& built_prefix);

// The user's configuration directory of this program: $XDG_CONFIG_HOME/zolt,
// else ~/.config/zolt. Not created here.
std::string UserConfigDir();

}  // namespace zolt::platform

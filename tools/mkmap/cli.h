// The map maker's command line: "map" makes one map file from layers of
// GeoJSON/TopoJSON data, "list" writes MAPLIST.ZOL for a folder of map files.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zolt::mkmap {

// Runs one command (arguments without the program name); messages go to
// `out`, errors to `err`. Returns the process exit status.
int RunMkmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zolt::mkmap

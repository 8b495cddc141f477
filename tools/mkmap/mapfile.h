// The text forms the station reads: a map file (header, vector records with
// segment headers, the label section) and the map list MAPLIST.ZOL (default
// view, free text, "* BEGIN *", one entry per map from large areas to small).
// Every number is printed in the station's own number form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mapmaker.h"

namespace zolt::mkmap {

// The whole map file text.
std::string FormatMapFile(const StationMap& map);

// What the map list needs from a map file: the area written in header lines
// 4 to 6 and the title on line 8.
struct MapHeader {
  float centre_lat = 0, centre_lon_west = 0, range_mi = 0;
  std::string title;
};
bool ReadMapHeader(std::string_view file_text, MapHeader& out, std::string& error);

struct ListEntry {
  std::string name;  // 8.3 file name in MAPS
  float lat = 0, lon_west = 0, range_mi = 0;
  std::string comment;
};

// The most entries a list may have: the station warns from 168 on.
inline constexpr int kMaxListEntries = 167;

// The map list text; entries are written from the largest range to the
// smallest (ties by name), so the station's choice of the last fitting entry
// picks the most detailed map.
std::string FormatMapList(float view_lat, float view_lon_west, float view_range, std::vector<ListEntry> entries);

// True for a DOS 8.3 file name of letters, digits, "_" and "-".
bool IsDosName(std::string_view name);

}  // namespace zolt::mkmap

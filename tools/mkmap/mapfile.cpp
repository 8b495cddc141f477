// Writers for the map file and the map list, and the header reader the list
// builder uses.
#include "mapfile.h"

#include <algorithm>

#include "base/number.h"

namespace zolt::mkmap {

namespace {

using base::Str;

// Writes map files and the map list as text, reads the area and title back from a map file's
// header, and checks names against the DOS 8.3 form. FormatMapFile and ReadMapHeader share a fixed
// order of eight header lines, found by position and not by their wording, so the two must change
// together. Free text passes through NoCommas, since a comma would start a new field and a line
// break a new line.
std::string NoCommas(std::string_view text) {
  std::string out;
  for (char c : text) out += (c == ',' || c == '\n' || c == '\r') ? ' ' : c;
  return out;
}

// The lines are views into `text`, which must outlive them. Both line endings are accepted, and a
// final newline adds no empty line.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

std::string FormatMapFile(const StationMap& map) {
  std::string out;
  out += Str(map.origin_lat) + ", origin latitude (degrees north)\n";
  out += Str(map.origin_lon_west) + ", origin longitude (degrees west)\n";
  out += Str(map.units_per_degree) + ", map units per degree\n";
  out += Str(map.centre_lat) + ", centre latitude of the area\n";
  out += Str(map.centre_lon_west) + ", centre longitude of the area (west)\n";
  out += Str(map.range_mi) + ", range of the area (miles)\n";
  // The count covers each segment's header and points and the line that opens the labels: one
  // segment of three points gives 1 + 3 + 1 = 5.
  out += Str(map.Records()) + ", vector records\n";
  out += "ZOLT map: " + NoCommas(map.title) + " (made by zolt-mkmap)\n";
  for (const Segment& s : map.segments) {
    // A zero in the first field marks a header instead of a point; the third field is the colour.
    out += Str(0) + "," + Str(0) + "," + Str(s.colour) + "\n";
    for (const MapPoint& p : s.points) out += Str(p.x) + "," + Str(p.y) + "\n";
  }
  // A header with -1 in the second field ends the segments and opens the labels.
  out += Str(0) + "," + Str(-1) + "," + Str(0) + "\n";
  for (const MapLabel& l : map.labels)
    out += NoCommas(l.text) + "," + Str(l.lat) + "," + Str(l.lon_west) + "," + Str(l.range) + "\n";
  return out;
}

bool ReadMapHeader(std::string_view file_text, MapHeader& out, std::string& error) {
  const std::vector<std::string_view> lines = Lines(file_text);
  if (lines.size() < 8) {
    error = "not a map file (fewer than 8 header lines)";
    return false;
  }
  out.centre_lat = static_cast<float>(base::Val(lines[3]));
  out.centre_lon_west = static_cast<float>(base::Val(lines[4]));
  out.range_mi = static_cast<float>(base::Val(lines[5]));
  out.title = std::string(lines[7]);
  if (out.title.rfind("ZOLT map: ", 0) == 0) out.title.erase(0, 10);
  // The last match is taken, so the same words earlier in a title survive.
  if (const std::size_t made = out.title.rfind(" (made by zolt-mkmap)"); made != std::string::npos)
    out.title.erase(made);
  // Written as a negation so that a NaN is refused too.
  if (!(out.range_mi > 0)) {
    error = "header line 6 holds no range, so the map's area is unknown";
    return false;
  }
  return true;
}

std::string FormatMapList(float view_lat, float view_lon_west, float view_range, std::vector<ListEntry> entries) {
  // `entries` is the function's own copy, so the caller's order stays as it was.
  std::stable_sort(entries.begin(), entries.end(), [](const ListEntry& a, const ListEntry& b) {
    if (a.range_mi != b.range_mi) return a.range_mi > b.range_mi;
    return a.name < b.name;
  });
  std::string out;
  out += Str(view_lat) + ", default view: latitude (degrees north)\n";
  out += Str(view_lon_west) + ", default view: longitude (degrees west)\n";
  out += Str(view_range) + ", default view: range (miles)\n";
  out += Str(0) + "\n";
  out += "ZOLT map list, written by zolt-mkmap.\n";
  out += "Lines 1 to 3 are the view shown when the configuration sets no centre.\n";
  out += "Each entry below the BEGIN line: file name in MAPS, centre latitude (north),\n";
  out += "centre longitude (west), range in miles (half the size of the area), comment.\n";
  out += "Entries go from large areas to small; the last entry that holds the whole view is shown.\n";
  out += "An entry whose name starts with an asterisk is skipped.\n";
  out += "* BEGIN *\n";
  for (const ListEntry& e : entries)
    out += e.name + "," + Str(e.lat) + "," + Str(e.lon_west) + "," + Str(e.range_mi) + ", " + NoCommas(e.comment) +
           "\n";
  return out;
}

// Only capitals pass: "EUROPE.MAP" is accepted, "europe.map" is not. The split is at the first
// dot, so a second one lands in the extension and is refused.
bool IsDosName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  // Without the test, npos + 1 would wrap to 0 and a name with no dot would be taken as its own
  // extension.
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  auto ok = [](std::string_view part, std::size_t max) {
    if (part.size() > max) return false;
    for (char c : part)
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
  };
  return !base.empty() && ok(base, 8) && ok(ext, 3);
}

}  // namespace zolt::mkmap

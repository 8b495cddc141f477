// Weather-service sites and their observations; see nws.h.
//
// State changes: GetNWSsites adds (or renews) PositList and LatestList
// entries and may hold ViewRange to 32..256 miles; LoadWXfile writes the
// observation time and the weather text of the sites' records and the text
// of their LatestList entries.
#include "decode/nws.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/file_lines.h"
#include "base/line_columns.h"
#include "base/number.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "platform/ega.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::decode {

using base::Instr;
using base::Mid;
using base::MidFrom;
using base::Right;

namespace {

using platform::PrintInRow;
using namespace platform::colour;

constexpr std::string_view kSitesFile = "NWSposns.dat";
constexpr std::string_view kDefaultObservations = "NWSDATA.TXT";
// Here a count may reach the list size itself; at that size the last entry
// is overwritten by each further site.
constexpr int kSiteListSize = base::kListSize;
constexpr float kLeastRange_mi = 32;
constexpr float kMostRange_mi = 256;

void StatusNotice(std::string_view text) { ui::BoxedNotice(station.bottom_row, kLightBlue, text); }

void ClearStatusRow() {
  PrintInRow(station.bottom_row, 1, std::string(platform::Ega::kColumns, ' '));
  ui::FrameRow(station.bottom_row, kBlack);
}

// A position field of the sites file: digits, perhaps after blanks.
bool IsDigitField(std::string_view field) {
  const std::string_view digits = base::Trim(field);
  return !digits.empty() &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The view around the map cursor in the sites file's units: latitude and
// longitude times 100 (longitude WEST positive).
struct SiteBounds {
  double north = 0, south = 0, west = 0, east = 0;
};

SiteBounds BoundsAroundCursor() {
  const auto& s = station;
  const float lat_reach = s.view_range / 60.0f;
  const float cos_lat = std::max(s.cos_view_lat, 0.01f);
  const float long_reach = s.view_range / (cos_lat * 60.0f);
  SiteBounds b;
  b.north = base::Int((lat_reach + s.cursor_lat) * 100.0f);
  b.south = base::Int((s.cursor_lat - lat_reach) * 100.0f);
  b.west = base::Int((long_reach + s.cursor_long) * 100.0f);
  b.east = base::Int((s.cursor_long - long_reach) * 100.0f);
  return b;
}

// The entry a site goes to: its own entry when it was loaded before, else a
// new one (the last one once the list is full).
template <typename Find>
int SiteEntry(float& count, std::string_view callsign, Find find) {
  const int known = find(callsign);
  if (known > 0) return known;
  int next = std::clamp(static_cast<int>(std::lround(count)), 0, kSiteListSize);
  if (next < kSiteListSize) ++next;
  count = static_cast<float>(next);
  return next;
}

// True when a line of the sites file holds its position fields.
bool IsSiteLine(const std::string& line) {
  return IsDigitField(Mid(line, 8, 4)) && IsDigitField(Mid(line, 13, 5));
}

// Loads a site that lies within the bounds; a line without its position
// fields is left out.
void LoadSite(const std::string& line, const SiteBounds& bounds) {
  auto& s = station;
  if (!IsSiteLine(line)) return;
  const std::string_view latitude = Mid(line, 8, 4);
  const std::string_view longitude = Mid(line, 13, 5);
  const double lat = base::Val(latitude);
  const double lon = base::Val(longitude);
  if (!(lat > bounds.south && lat < bounds.north && lon > bounds.east && lon < bounds.west)) return;

  const std::string callsign = base::Fit(Mid(line, 1, 5), 10);
  const std::string head = callsign + s.stamp_recv + "*" + s.stamp_recv.substr(0, 6) + "/";
  const std::string place(MidFrom(line, 20));
  const int posit = SiteEntry(s.posit_count, callsign, base::FindPosit);
  s.posit_list[posit].Assign(head + base::Fit(latitude, 4) + ".  N/" + base::Fit(longitude, 5) +
                             ".  W_NWS in " + place);
  const int latest = SiteEntry(s.latest_count, callsign, base::FindLatest);
  s.latest_list[latest].Assign(std::string(s.posit_list[posit].Get(1, 25)) + place);
}

// The fields of an observation line; a field whose "/" marks are missing
// keeps its text from the line before.
struct Observation {
  std::string temperature, dew_point, direction = "000", speed = "000", pressure = "/B000";
};

// The text between the "/" at `open` and the one at `close`.
std::string Between(const std::string& line, int open, int close) {
  return std::string(Mid(line, open + 1, close - open - 1));
}

// Reads the fields of one line; true when the observation is garbled.
bool ReadObservation(const std::string& line, Observation& o) {
  const int first = Instr(line, 1, '/');
  const int second = first > 0 ? Instr(line, first + 1, '/') : 0;
  const int third = second > 0 ? Instr(line, second + 1, '/') : 0;
  if (second > 0) o.temperature = "/T" + std::string(Right("0" + Between(line, first, second), 3));
  if (third > 0) {
    o.dew_point = "/D" + std::string(Right("0" + Between(line, second, third), 3));
    o.direction = base::Fit(Mid(line, third + 1, 2), 2) + "0";
    o.speed = "0" + base::Fit(Mid(line, third + 3, 2), 2);
    o.pressure = "/B" + base::Fit(Mid(line, third + 6, 3), 3);
  }
  return o.dew_point > "/D130" || o.temperature > "/T130" || o.direction > "360";
}

// The first PositList entry from the first weather station on whose
// callsign begins with the line's identifier, or -1.
int MatchingSite(std::string_view key, int first) {
  const auto& s = station;
  const int count = std::clamp(static_cast<int>(std::lround(s.posit_count)), 0, base::kStationBound);
  for (int i = first; i <= count; ++i)
    if (s.posit_list[i].Get(1, 4) == key) return i;
  return -1;
}

int FirstWeatherStation() {
  const auto& s = station;
  const int count = std::clamp(static_cast<int>(std::lround(s.posit_count)), 0, base::kStationBound);
  for (int i = 0; i <= count; ++i)
    if (s.posit_list[i].At(44) == '_') return i;
  return count + 1;
}

void ApplyObservation(const std::string& line, int first, Observation& observation) {
  auto& s = station;
  const std::string key = base::Fit(Mid(line, 1, 4), 4);
  if (base::Trim(key).empty()) return;
  const bool garbled = ReadObservation(line, observation);
  const int site = MatchingSite(key, first);
  if (site >= 0) {
    auto&& record = s.posit_list[site];
    record.Put(21, 4, Mid(line, 8, 4));
    if (garbled) {
      record.Put(45, 36, "NWS Wx garbled...");
    } else {
      const Observation& o = observation;
      record.Put(45, 33,
                 o.direction + "/" + o.speed + o.temperature + o.dew_point + o.pressure + "/NWS data");
    }
  }
  const int count = std::clamp(static_cast<int>(std::lround(s.latest_count)), 0, base::kStationBound);
  for (int j = 1; j <= count; ++j) {
    auto&& entry = s.latest_list[j];
    if (entry.Get(1, 4) != key) continue;
    entry.Put(26, static_cast<int>(base::Record120::kLength),
              std::string(Mid(line, 5, 3)) + std::string(MidFrom(line, 13)));
    if (site >= 0) entry.Put(21, 4, s.posit_list[site].Get(21, 4));
  }
}

}  // namespace

void GetNWSsites() {
  auto& s = station;
  // 1.
  StatusNotice("Loading P-List with POSITIONS of all NWS stations in range...                  ");
  s.view_range = std::clamp(s.view_range, kLeastRange_mi, kMostRange_mi);
  // 2.
  const SiteBounds bounds = BoundsAroundCursor();
  // 3, 4.
  int line_number = 0;
  base::DamagedLines damaged;
  base::ReadDataFile(kSitesFile, [&](const std::string& line) {
    ++line_number;
    if (!base::Trim(line).empty() && !IsSiteLine(line)) damaged.Note(line_number);
    LoadSite(line, bounds);
    return true;
  });
  damaged.Tell(kSitesFile, "ID, latitude DDMM in columns 8-11, longitude DDDMM in columns 13-17");
  // 5.
  ClearStatusRow();
}

bool LoadWXfile() {
  std::string name(base::Trim(ui::Ask("Enter filename for NWS data if other than NWSDATA.TXT")));
  if (platform::host().quit_requested) return false;
  if (name.empty()) name = kDefaultObservations;
  const int first = FirstWeatherStation();
  Observation observation;
  bool opened = false;
  base::ReadDataFile(name, [&](const std::string& line) {
    if (!opened)
      StatusNotice("Parsing NWS data for all stations in P-List...                                 ");
    opened = true;
    ApplyObservation(line, first, observation);
    return true;
  });
  ClearStatusRow();
  return true;
}

}  // namespace zolt::decode

// Station lookup and update over the fixed station tables.
#include "decode/station_update.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/number.h"
#include "core/state.h"
#include "platform/host.h"

namespace zolt::decode {

namespace {

using core::Record80;
using core::Record120;

// Counts and indexes are kept as numbers; they are rounded on use and held
// inside the tables' bounds so that a bad value can never reach past them.
int Count(float value, int top) { return std::clamp(static_cast<int>(std::lround(value)), 0, top); }
int Index(float value) { return static_cast<int>(std::lround(value)); }

float Now() { return platform::host().clock->SecondsSinceMidnight(); }

constexpr std::string_view kDefaultPosition = "@******/0000.00N/00000.00W/000/000";

// An index that pointed at `removed` now points one lower when it was above
// it, and at nothing when it was the removed entry.
void FollowRemoval(float& index, int removed) {
  const int i = Index(index);
  if (i == removed) index = -1;
  else if (i > removed) index = static_cast<float>(i - 1);
}

// Removes PositList entry 1, the oldest station, when the list is full:
// entries 2..kListSize move down one place with their transmit timers and
// marks, and the stored indexes follow their entries.
void DropOldestPosit() {
  auto& s = station;
  for (int i = 1; i < kListSize; ++i) {
    s.posit_list[i] = s.posit_list[i + 1];
    s.next_xmit[i] = s.next_xmit[i + 1];
    s.xmit_interval[i] = s.xmit_interval[i + 1];
    s.special_mark[i] = s.special_mark[i + 1];
  }
  s.posit_count = kListSize - 1;
  FollowRemoval(s.tracking_index, 1);
  FollowRemoval(s.alarm_index, 1);
  FollowRemoval(s.hooked_index, 1);
}

// Drops LatestList entry 1: entries 2..kListSize move down with their
// headers (outside DX mode) and their hourly counts.
void DropOldestLatest() {
  auto& s = station;
  const int last_hour = Count(s.hour_index, core::kHourColumns - 1);
  for (int i = 1; i < kListSize; ++i) {
    s.latest_list[i] = s.latest_list[i + 1];
    if (!core::On(s.dx_mode)) s.header_list[i] = s.header_list[i + 1];
    // Column 0 moves too: it counts until the first hourly tick.
    for (int h = 0; h <= last_hour; ++h) s.heard_counts[h][i] = s.heard_counts[h][i + 1];
  }
}

// Restarts the track memory with the stations' current records so that the
// tracks go on from where they stand.
void RestartTrackMemory() {
  auto& s = station;
  const int count = Count(s.posit_count, kListSize - 1);
  for (int i = 1; i <= count; ++i) s.track_buffer[i] = s.posit_list[i];
  s.track_index = static_cast<float>(count);
}

void AddToTrackMemory(const Record80& record) {
  auto& s = station;
  if (Count(s.track_index, core::kTrackCapacity - 1) >= kTrackFlushAt) RestartTrackMemory();
  const int next = Count(s.track_index, core::kTrackCapacity - 2) + 1;
  s.track_index = static_cast<float>(next);
  s.track_buffer[next] = record;
}

bool HasIncompleteMark(const Record80& record) {
  const std::string_view position = record.Get(18, 26);
  return position.find_first_of("%&") != std::string_view::npos;
}

// 2 when the new record differs from the stored one by a move beyond the
// threshold or by its symbol, course, speed or comment; 0 otherwise.
int MovedResult(const Record80& old_record, const Record80& new_record) {
  const bool fine = station.pos_filter != 0;
  const float threshold = fine ? 0.005f : 0.04f;
  if (fine && (new_record.At(44) == '_' || new_record.At(44) == '\\')) return 2;
  const auto minutes = [](const Record80& r, int column, int width) {
    return static_cast<float>(core::Val(r.Get(column, width)));
  };
  if (std::fabs(minutes(new_record, 26, 7) - minutes(old_record, 26, 7)) > threshold) return 2;
  if (std::fabs(minutes(new_record, 35, 8) - minutes(old_record, 35, 8)) > threshold) return 2;
  if (core::RTrim(new_record.From(44)) != core::RTrim(old_record.From(44))) return 2;
  return 0;
}

// Runs `draw` on display page `page` while keeping the visible page.
template <typename Draw>
void OnPage(int page, Draw draw) {
  auto& ega = platform::host().ega;
  const int old_draw = ega.draw_page();
  const int visible = ega.visible_page();
  const bool switch_page = core::On(station.page_mode);
  if (switch_page) ega.SetPages(page, visible);
  draw();
  if (switch_page) ega.SetPages(old_draw, visible);
}

void PrintAt(int row, int column, std::string_view text) {
  auto& ega = platform::host().ega;
  ega.Locate(row, column);
  ega.Print(text);
}

}  // namespace

int FindPosit(std::string_view callsign) {
  const std::string key = core::Fit(callsign, 10);
  const int count = Count(station.posit_count, core::kStationBound);
  int found = -1;
  for (int i = 0; i <= count; ++i) {
    if (station.posit_list[i].Get(1, 10) == key) {
      found = i;
      break;
    }
  }
  station.found_index = static_cast<float>(found);
  return found;
}

int FindLatest(std::string_view callsign) {
  const std::string key = core::Fit(callsign, 10);
  const int count = Count(station.latest_count, core::kStationBound);
  int found = -1;
  for (int i = 0; i <= count; ++i) {
    if (station.latest_list[i].Get(1, 10) == key) {
      found = i;
      break;
    }
  }
  station.latest_index = static_cast<float>(found);
  return found;
}

void AddLatest(std::string_view callsign) {
  auto& s = station;
  std::string_view text = "NEW";
  if (s.last_tag == "DX") text = "DXcluster user";
  else s.last_tag = "Add:";
  int count = Count(s.latest_count, kListSize) + 1;
  if (count >= kListSize) {
    DropOldestLatest();
    count = kListSize - 1;
  }
  s.latest_count = static_cast<float>(count);
  s.latest_index = static_cast<float>(count);
  s.latest_list[count].Assign(core::Fit(callsign, 10) + s.stamp_recv + std::string(text));
  s.header_list[count].Blank();
}

void AddPosit(std::string_view callsign) {
  auto& s = station;
  int count = Count(s.posit_count, kListSize) + 1;
  s.last_tag = "Add:";
  if (count >= kListSize) {
    DropOldestPosit();
    count = kListSize - 1;
  }
  s.posit_count = static_cast<float>(count);
  s.found_index = static_cast<float>(count);
  s.posit_list[count].Assign(core::Fit(callsign, 10) + s.stamp_recv + std::string(kDefaultPosition));
  s.next_xmit[count] = 0;
  s.xmit_interval[count] = 8;
}

void AppendAllList(const Record120& record) {
  auto& s = station;
  int count = Count(s.all_count, kAllTop - 1) + 1;
  if (count >= kAllTop) {
    // The beacon log keeps what is about to scroll away; the record of the
    // last log is not kept yet, so every overflow asks for a log.
    s.log_request = core::kTrue;
    for (int i = 1; i < kAllTop - 1; ++i) s.all_list[i] = s.all_list[i + 1];
    count = kAllTop - 1;
  }
  s.all_count = static_cast<float>(count);
  s.all_list[count] = record;
}

void UpdateStation() {
  auto& s = station;
  const int index = Index(s.found_index);
  if (index < 0 || index > core::kStationBound) return;
  const Record80 record = s.update_record;
  if (HasIncompleteMark(record)) return;

  const int moved = MovedResult(s.posit_list[index], record);
  if (Index(s.alarm_index) == index && moved == 2) s.alarm_raised = core::kTrue;

  const bool map_shown = s.screen_name == "MAP" || core::On(s.page_mode);
  // Plotting the previous position in blue waits for the map plotting.
  s.posit_list[index] = record;
  if (moved == 2) AddToTrackMemory(record);

  if (map_shown) {
    const PositFix fix = ReadPositRecord(record);
    // A redraw after a moved centre and the plot of the new position wait for
    // the map plotting.
    FollowTracked(fix.latitude, fix.longitude);
  }
  if (s.screen_name == "POSITS" || core::On(s.page_mode)) {
    OnPage(0, [&] { RefreshListLine(record.view(), " Pos", Index(s.posit_page)); });
  }
  // The STREETS output waits for the file writers.
}

PositFix ReadPositRecord(const Record80& record) {
  PositFix fix;
  fix.latitude = static_cast<float>(core::Val(record.Get(26, 2))) +
                 static_cast<float>(core::Val(record.Get(28, 5))) / 60.0f;
  if (record.At(33) == 'S' || record.At(33) == 's') fix.latitude = -fix.latitude;
  fix.longitude = static_cast<float>(core::Val(record.Get(35, 3))) +
                  static_cast<float>(core::Val(record.Get(38, 5))) / 60.0f;
  if (record.At(43) == 'E' || record.At(43) == 'e') fix.longitude = -fix.longitude;
  fix.kind = record.At(18);
  fix.symbol = record.At(44);
  return fix;
}

bool FollowTracked(float latitude, float longitude) {
  auto& s = station;
  if (Index(s.tracking_index) == -1 || Index(s.tracking_index) != Index(s.found_index)) return false;
  const float cos_view_lat = std::cos(s.view_lat * 3.14159265f / 180.0f);
  const float half_width = s.view_range / (75.0f * cos_view_lat);
  const float half_height = 0.7f * s.view_range / 75.0f;
  const auto sign = [](float x) { return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f); };
  float lon_offset = 0, lat_offset = 0;
  const float dx = s.view_long - longitude;
  const float dy = s.view_lat - latitude;
  if (std::fabs(dx) > half_width) {
    lon_offset = 0.8f * half_width * sign(dx);
  } else if (std::fabs(dy) > half_height) {
    lat_offset = 0.8f * half_height * sign(dy);
  } else {
    return false;
  }
  s.view_long = longitude - lon_offset;
  s.view_lat = latitude - lat_offset;
  return true;
}

void FrameRow(int row, int colour, int x_from, int x_to) {
  auto& ega = platform::host().ega;
  const int height = ega.row_height();
  ega.Box(x_from, (row - 1) * height - 1, x_to, row * height, colour);
}

void RefreshListLine(std::string_view record, std::string_view kind, int first_index) {
  auto& s = station;
  const bool beacon = kind == " Bcn";
  const int colour = beacon ? 10 : 11;
  int index = -1;
  if (beacon && s.screen_name == "LSL") index = Index(s.latest_index);
  if (!beacon && s.screen_name == "POSITS") index = Index(s.found_index);

  if (index >= 0) {
    const int row = index - first_index + 6;
    const int message_rows = Count(s.traffic_count, core::kTrafficBound) + Count(s.out_msg_count, core::kOutMsgBound);
    if (row > 0 && row < 23 && row < 24 - message_rows) PrintAt(row, 1, record.substr(0, 80));
    return;
  }
  if (s.screen_name != "VIEW") {
    std::string line(kind);
    line += ':';
    line += record.substr(0, 74);
    PrintAt(s.bottom_row - 1, 1, line);
  }
  FrameRow(s.bottom_row - 1, colour);
}

}  // namespace zolt::decode

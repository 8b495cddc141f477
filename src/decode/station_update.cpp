// Station lookup and update over the fixed station tables.
#include "decode/station_update.h"

#include "ui/prompt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/number.h"
#include "base/state.h"
#include "base/station_events.h"
#include "platform/host.h"

namespace zolt::decode {

namespace {

using base::CountWithin;
using base::Index;

using base::Record80;
using base::Record120;

// Counts and indexes are kept as numbers; they are rounded on use and held
// inside the tables' bounds so that a bad value can never reach past them.

constexpr std::string_view kDefaultPosition = "@******/0000.00N/00000.00W/000/000";

// The record of a station just heard: the callsign (columns 1-10, cut or
// padded), the receipt stamp and `text`, written in place rather than
// joined into a new string: on a busy channel a station is added for most
// lines.
template <std::size_t N>
base::Record<N> StationRecord(std::string_view callsign, std::string_view text) {
  const std::string_view stamp = station.stamp_recv;
  const int stamp_end = 11 + static_cast<int>(stamp.size());
  base::Record<N> record;
  record.Put(1, 10, callsign);
  record.Put(11, static_cast<int>(stamp.size()), stamp);
  record.Put(stamp_end, static_cast<int>(text.size()), text);
  return record;
}

// An index that pointed at `removed` now points one lower when it was above
// it, and at nothing when it was the removed entry.
void FollowRemoval(float& index, int removed) {
  const int i = Index(index);
  if (i == removed) index = -1;
  else if (i > removed) index = static_cast<float>(i - 1);
}

// The station tables drop entry 1 by turning their ring: the entries that
// move are 2..kListSize for PositList and LatestList, 2..kAllTop-1 for AllList.
static_assert(base::StationTable<Record80, base::kStationBound + 1>::kRingLast == kListSize);
static_assert(base::StationTable<Record120, base::kStationBound + 1>::kRingLast == kAllTop - 1);

// Entries first+1..last of a table move down one place, entry `first`
// dropping out and entry `last` keeping its old value; one block move.
template <typename T, std::size_t Size>
void ShiftDown(std::array<T, Size>& table, int first, int last) {
  const int end = std::min(last, static_cast<int>(Size) - 1) + 1;
  if (first + 1 >= end) return;
  std::copy(table.begin() + first + 1, table.begin() + end, table.begin() + first);
}

// Removes PositList entry 1, the oldest station, when the list is full:
// entries 2..kListSize move down one place with their transmit timers and
// marks, and the stored indexes follow their entries.
void DropOldestPosit() {
  auto& s = station;
  s.posit_list.DropFirst();
  s.next_xmit.DropFirst();
  s.xmit_interval.DropFirst();
  s.special_mark.DropFirst();
  s.posit_count = kListSize - 1;
  FollowRemoval(s.tracking_index, 1);
  FollowRemoval(s.alarm_index, 1);
  FollowRemoval(s.hooked_index, 1);
}

// Drops LatestList entry 1: entries 2..kListSize move down with their
// headers (outside DX mode) and their hourly counts.
void DropOldestLatest() {
  auto& s = station;
  const int last_hour = CountWithin(s.hour_index, base::kHourColumns - 1);
  s.latest_list.DropFirst();
  if (!base::On(s.dx_mode)) s.header_list.DropFirst();
  // Column 0 moves too: it counts until the first hourly tick.
  for (int h = 0; h <= last_hour; ++h) ShiftDown(s.heard_counts[h], 1, kListSize);
}

// A full track memory goes to a track history file and starts again from
// the stations' current records, so that the tracks go on from where they
// stand.
void AddToTrackMemory(const Record80& record) {
  auto& s = station;
  if (CountWithin(s.track_index, base::kTrackCapacity - 1) >= kTrackFlushAt) {
    base::Announce(base::StationEvent::kTrackMemoryFull);
  }
  const int next = CountWithin(s.track_index, base::kTrackCapacity - 2) + 1;
  s.track_index = static_cast<float>(next);
  s.track_buffer[next] = record;
}

bool HasIncompleteMark(const Record80& record) {
  const std::string_view position = record.Get(18, 26);
  return std::any_of(position.begin(), position.end(), [](char c) { return c == '%' || c == '&'; });
}

// 2 when the new record differs from the stored one by a move beyond the
// threshold or by its symbol, course, speed or comment; 0 otherwise.
int MovedResult(const Record80& old_record, const Record80& new_record) {
  const bool fine = station.pos_filter != 0;
  const float threshold = fine ? 0.005f : 0.04f;
  if (fine && (new_record.At(44) == '_' || new_record.At(44) == '\\')) return 2;
  // Equal texts read as equal numbers, so only a field whose text changed
  // is converted.
  const auto moved_beyond = [&](int column, int width) {
    const std::string_view now = new_record.Get(column, width);
    const std::string_view before = old_record.Get(column, width);
    return now != before &&
           std::fabs(static_cast<float>(base::Val(now)) - static_cast<float>(base::Val(before))) > threshold;
  };
  if (moved_beyond(26, 7)) return 2;
  if (moved_beyond(35, 8)) return 2;
  if (base::RTrim(new_record.From(44)) != base::RTrim(old_record.From(44))) return 2;
  return 0;
}

using platform::PrintAt;

}  // namespace

int FindPosit(std::string_view callsign) {
  const int found = station.posit_list.Find(static_cast<std::size_t>(CountWithin(station.posit_count, base::kStationBound)), callsign);
  station.found_index = static_cast<float>(found);
  return found;
}

int FindLatest(std::string_view callsign) {
  const int found = station.latest_list.Find(static_cast<std::size_t>(CountWithin(station.latest_count, base::kStationBound)), callsign);
  station.latest_index = static_cast<float>(found);
  return found;
}

void AddLatest(std::string_view callsign) {
  auto& s = station;
  std::string_view text = "NEW";
  if (base::SameText(s.last_tag, "DX")) text = "DXcluster user";
  else base::SetText(s.last_tag, "Add:");
  int count = CountWithin(s.latest_count, kListSize) + 1;
  if (count >= kListSize) {
    DropOldestLatest();
    count = kListSize - 1;
  }
  s.latest_count = static_cast<float>(count);
  s.latest_index = static_cast<float>(count);
  s.latest_list[count] = StationRecord<Record120::kLength>(callsign, text);
  // In DX mode HeaderList holds the DX mail lines, not the stations' headers.
  if (!base::On(s.dx_mode)) s.header_list[count].Blank();
}

void AddPosit(std::string_view callsign) {
  auto& s = station;
  int count = CountWithin(s.posit_count, kListSize) + 1;
  base::SetText(s.last_tag, "Add:");
  if (count >= kListSize) {
    DropOldestPosit();
    count = kListSize - 1;
  }
  s.posit_count = static_cast<float>(count);
  s.found_index = static_cast<float>(count);
  s.posit_list[count] = StationRecord<Record80::kLength>(callsign, kDefaultPosition);
  s.next_xmit[count] = 0;
  s.xmit_interval[count] = 8;
}

void AppendAllList(const Record120& record) {
  auto& s = station;
  int count = CountWithin(s.all_count, kAllTop - 1) + 1;
  if (count >= kAllTop) {
    base::Announce(base::StationEvent::kAllListFull);
    s.all_list.DropFirst();
    count = kAllTop - 1;
  }
  s.all_count = static_cast<float>(count);
  s.all_list[count] = record;
}

void UpdateStation() {
  auto& s = station;
  const int index = Index(s.found_index);
  if (index < 0 || index > base::kStationBound) return;
  const Record80 record = s.update_record;
  if (HasIncompleteMark(record)) return;

  const int moved = MovedResult(s.posit_list[index], record);
  if (Index(s.alarm_index) == index && moved == 2) s.alarm_raised = base::kTrue;

  base::Announce(base::StationEvent::kRecordReplacing, index);
  s.posit_list[index] = record;
  if (moved == 2) AddToTrackMemory(record);
  base::Announce(base::StationEvent::kRecordChanged, index);
}

PositFix ReadPositRecord(const Record80& record) {
  PositFix fix;
  fix.latitude = static_cast<float>(base::Val(record.Get(26, 2))) +
                 static_cast<float>(base::Val(record.Get(28, 5))) / 60.0f;
  if (record.At(33) == 'S' || record.At(33) == 's') fix.latitude = -fix.latitude;
  fix.longitude = static_cast<float>(base::Val(record.Get(35, 3))) +
                  static_cast<float>(base::Val(record.Get(38, 5))) / 60.0f;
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

void RefreshListLine(std::string_view record, std::string_view kind, int first_index) {
  auto& s = station;
  const bool beacon = base::SameText(kind, " Bcn");
  const int colour = beacon ? 10 : 11;
  int index = -1;
  if (beacon && base::SameText(s.screen_name, "LSL")) index = Index(s.latest_index);
  if (!beacon && base::SameText(s.screen_name, "POSITS")) index = Index(s.found_index);

  if (index >= 0) {
    const int row = index - first_index + 6;
    const int message_rows = CountWithin(s.traffic_count, base::kTrafficBound) + CountWithin(s.out_msg_count, base::kOutMsgBound);
    if (row > 0 && row < 23 && row < 24 - message_rows) {
      // A POSITS row keeps its flag character in column 10.
      if (beacon) {
        PrintAt(row, 1, record.substr(0, 80));
      } else {
        PrintAt(row, 1, record.substr(0, 9));
        if (record.size() > 10) PrintAt(row, 11, record.substr(10, 70));
      }
    }
    return;
  }
  if (!base::SameText(s.screen_name, "VIEW")) {
    // Printed in pieces, each going on from where the last one ended.
    PrintAt(s.bottom_row - 1, 1, kind);
    auto& ega = platform::host().ega;
    ega.Print(":");
    ega.Print(record.substr(0, 74));
  }
  ui::FrameRow(s.bottom_row - 1, colour);
}

}  // namespace zolt::decode

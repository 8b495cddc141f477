// A station's update over the fixed station tables.
#include "decode/station_update.h"

#include "ui/prompt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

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

void UpdateStation() {
  auto& s = station;
  const int index = Index(s.found_index);
  if (index < 0 || index > base::kStationBound) return;
  const Record80 record = s.update_record;
  if (HasIncompleteMark(record)) return;

  const int moved = MovedResult(s.posit_list[index], record);
  // Each move of the alarm station is an alarm of its own, to be sounded
  // and shown.
  if (Index(s.alarm_index) == index && moved == 2) {
    s.alarm_raised = base::kTrue;
    s.alarm_shown = base::kFalse;
  }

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

}  // namespace zolt::decode

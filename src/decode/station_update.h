// Applying a decoded position record to a station: its moved test and track
// memory, the station events before and after the record is stored; reading
// a record's position back, map following and the list line's refresh.
//
// Invariant: TrackBuffer never holds more than records 0..198.
#pragma once

#include <string_view>

#include "base/record.h"

namespace zolt::decode {

// The track memory is saved and restarted before a record would go past it.
constexpr int kTrackFlushAt = 198;

// Applies UpdateRecord to the PositList entry at FoundIndex.
void UpdateStation();

// The position part of a record in decimal degrees (North and West positive).
struct PositFix {
  float latitude = 0;
  float longitude = 0;
  char kind = ' ';    // column 18, the report type
  char symbol = ' ';  // column 44
};
PositFix ReadPositRecord(const base::Record80& record);

// Moves the view centre after the tracked station (TrackIndex) when it has
// left the view; true when the centre moved.
bool FollowTracked(float latitude, float longitude);

}  // namespace zolt::decode

// Station lookup and update: finding a station by callsign, adding stations
// to the fixed lists (the oldest entry makes room when a list is full),
// appending new beacons to the ALL list, and applying a decoded position
// record to a station with its moved test, track memory, map following and
// list refresh.
//
// Invariants: PositList and LatestList never hold more than 78 stations
// besides the own entry 0, AllList never more than 79 entries, TrackBuffer
// never more than records 0..198. Lookups set the shared FoundIndex /
// LatestIndex as well as returning it, as every caller expects.
#pragma once

#include <string_view>

#include "base/record.h"

namespace zolt::decode {

// The list size of PositList and LatestList: a count that would reach it
// first drops entry 1.
constexpr int kListSize = 79;
// AllList drops its entry 1 when the count would reach this top index.
constexpr int kAllTop = 80;
// The track memory is saved and restarted before a record would go past it.
constexpr int kTrackFlushAt = 198;

// First entry 0 .. PositCount whose columns 1-10 equal the callsign (cut or
// padded to 10), else -1; the result is also stored in FoundIndex.
int FindPosit(std::string_view callsign);
// First entry 0 .. LatestCount whose columns 1-10 equal the callsign, else
// -1; the result is also stored in LatestIndex.
int FindLatest(std::string_view callsign);

// New LatestList entry (callsign, receive stamp, "NEW" or "DXcluster user");
// LatestIndex is set to it.
void AddLatest(std::string_view callsign);
// New PositList entry with the default record; FoundIndex is set to it.
void AddPosit(std::string_view callsign);
// Appends a record to AllList.
void AppendAllList(const base::Record120& record);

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

// Shows a record that was just stored: on its row of the list screen, on the
// row above the status row, or as a coloured frame on the VIEW screen.
// `kind` is " Bcn" or " Pos"; `first_index` is the first entry on the page.
void RefreshListLine(std::string_view record, std::string_view kind, int first_index);

}  // namespace zolt::decode

// The station lists' own operations: finding a station by callsign, adding
// stations to the fixed lists (the oldest entry makes room when a list is
// full) and appending new beacons to the ALL list.
//
// Invariants: PositList and LatestList never hold more than 78 stations
// besides the own entry 0, AllList never more than 79 entries. Lookups set
// the shared FoundIndex / LatestIndex as well as returning it, as every
// caller expects.
#pragma once

#include <string_view>

#include "base/record.h"

namespace zolt::base {

// The list size of PositList and LatestList: a count that would reach it
// first drops entry 1.
constexpr int kListSize = 79;
// AllList drops its entry 1 when the count would reach this top index.
constexpr int kAllTop = 80;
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

// Symbol for a station that reports without one: from its SSID through
// SsidSymbolTable, or the "{x}" a station chose in its beacon text.
char SsidSymbol(int found_index, int latest_index);

}  // namespace zolt::base

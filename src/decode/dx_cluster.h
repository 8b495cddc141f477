// DX cluster traffic in DX mode: spots ("DX de ") placed on the map from a
// grid square in the comment or from the call-prefix table "dxcalls.dat",
// the cluster's mail directory lines (the DX mail list in HeaderList),
// cluster users placed from their location lines, announcements handed to
// the bulletins and the band filter.
#pragma once

#include <string>
#include <string_view>

#include "base/state.h"

namespace zolt::decode {

// A mail directory line (DX mode only: "-" at column colon+37, blanks at
// colon+23 and colon+24) stored once among the DX mail lines of HeaderList.
// Returns whether the line was taken as one.
bool StoreDxMail(const std::string& line, int colon);

// DX-mode decoding of an accepted line: `info` is its information field and
// `path` its destination and digipeaters. A spot or location with a position
// leaves NewPosit pending for the station at FoundIndex.
void ByCall(const std::string& line, int colon, const std::string& info, std::string_view path);

// An announcement ("To ALL de ...: ") handed to the bulletin store; `de` is
// the column of its " de ".
void ClusterNotice(std::string line, int colon, int de);

// The position text ("/" latitude "/" longitude, minute decimals blanked)
// of a callsign or call-area key ("#4" US area 4, "*3" Canadian area 3)
// from the prefix table, jittered by whole degrees; empty when the table
// has no non-zero position for it. The table is read on first use.
std::string DxPrefixLookup(std::string_view key);

// The prefix key of a spotted callsign: a call-area key for US and Canadian
// calls, else the callsign itself.
std::string DxPrefixKey(std::string_view callsign);

// The prefix table's records (NAME,LATITUDE,LONGITUDE) end at the record
// of this name.
constexpr std::string_view kPrefixEnd = "END";
// One record: the name's first 3 characters, latitude, longitude, the
// numbers rounded to whole degrees. Numbers beyond a 16-bit integer read as
// 0 (no position).
base::State::DxPrefix ReadPrefixRecord(const std::string& line);
// The name of a record, trimmed.
std::string_view PrefixName(const std::string& line);

// Alt-F: asks for the spot band filter (H, V or all).
void DxBandFilter();

// The DX mail lines, highest (newest) first.
void SortDxMail();

}  // namespace zolt::decode

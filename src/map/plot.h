// Plotting one station or object on the map from its 80-character position
// record alone: the colour rules, fading, dead reckoning of moving stations,
// area objects, heading and DF bearing lines, the callsign label, and the
// power-height-gain circles and DF signal discs of the plot modes.
//
// The only memory between calls is the last station's heading line (so the
// next call can erase it) and the "HGDR=" figures of the last range circle.
#pragma once

#include <string>
#include <string_view>

#include "base/record.h"

namespace zolt::map {

// How a plot relates to a station update.
enum class UpdateKind { kNormal = 0, kFresh = 1, kPrevious = 2 };

// Plots a PositList record. With `erase` the previous call's heading line is
// drawn over in colour 0 first and this station is drawn light cyan. `mark`
// is the record's SpecialMark; `filter_symbol` the symbol of the
// just-one-symbol display; `signal_level` the DF signal level 0..9 while DF
// signal discs are drawn. Returns the power-height-gain range in miles when
// a plot mode is on and the station was drawn, else 0.
float PlotStation(bool erase, const base::Record80& record, float mark, std::string_view filter_symbol,
                  float signal_level = 0, UpdateKind update_kind = UpdateKind::kNormal);

// PlotStation for PositList entry `index` with its SpecialMark and the
// present just-one-symbol filter (the map redraw and the station update).
float PlotListedStation(int index, UpdateKind update_kind = UpdateKind::kNormal);
// The same for a record that is no longer (or not yet) in the list, such as
// the previous position of a station being updated.
float PlotRecordOf(int index, const base::Record80& record, UpdateKind update_kind);

// The map's part in a station update, while the map is shown (or pages are
// kept): before PositList entry `index` takes its new record the previous
// position is drawn over in blue; after it the map follows the tracked
// station and the station is plotted fresh.
void PlotReplacedStation(int index);
void PlotChangedStation(int index);

// ---- Pieces of the plot, also used by the DF and range plots ----

// Age in hours (0..48) of an 8-character stamp (type character, DDHHMM,
// zone character) against the present report stamp, with the time-zone
// correction between local and zulu stamps.
float StampAgeHours(std::string_view stamp);

// The point `distance_mi` along `bearing_deg` from a position (degrees, west
// positive). A distance beyond 4 x ViewRange is first cut to that, and the
// caller's distance with it.
struct LatLong {
  float latitude = 0, longitude = 0;
};
LatLong MoveAlongBearing(float latitude, float longitude, float& distance_mi, float bearing_deg);

// The power-height-gain text of a record ("PHG" or "DFS" and four digits),
// with the assumed text for records that carry none.
std::string PhgText(const base::Record80& record);

// The figures of a power-height-gain text: power (watts), height (feet),
// gain (times), directivity (degrees, 0 = omni) and the range in miles.
// `df_signal_disc` is the DF signal disc form (plot mode 2), where a DFS
// text's power falls with the square of its signal digit.
struct PhgFigures {
  float power_w = 0, height_ft = 0, gain = 0, direction_deg = 0, range_mi = 0;
};
PhgFigures PhgFiguresOf(std::string_view phg, bool df_signal_disc);

// The colour of a DF signal level 0..9.
int DfSignalColour(int level);

}  // namespace zolt::map

// The map as a direction-finding and coverage tool: the PLOTS menu choices
// (DF signal discs, power-height-gain circles of all stations, fade-point
// bisectors, range rings with a bearing and range readout, Maidenhead grid
// lines, the chart grid of "CAPGRID.dat"), fade points entered at the
// cursor, the channel-load notice, the DF units on the auxiliary port and
// the own DF bearing and power-height-gain entered by hand.
//
// Design: the PLOTS choices that pick a display only set plot_mode,
// df_plot_on, heard_filter and no_clear and call ChooseMap; ShowMap then
// draws the DF signal discs (DrawDfSignalDiscs) between the redraw and the
// plot of all stations. The other choices draw straight over the picture.
#pragma once

#include <string>

#include "base/record.h"

namespace zolt::map {

// ---- PLOTS menu answers (each first resets the heard filter to all) ----
void ChartGridCommand();   // C
void DfPlotCommand();      // D: DF signal discs, then all stations
void DfOverlayCommand();   // O: the same over the present picture
void HeardDfCommand();     // H: the discs of stations heard
void NotHeardDfCommand();  // N: the discs of stations not heard
void FadePlotCommand();    // F
void GridLinesCommand();   // G
void PhgPlotCommand();     // P: every station's power-height-gain circle
void RangeRingsCommand();  // R

// The DF signal discs of every "DFS" record, level by level as the heard
// filter allows (run by ShowMap while the DF plot display is on). Leaves
// plot mode 3, so the plot of all stations that follows draws the
// power-height-gain circles of every station but the DFS ones.
void DrawDfSignalDiscs();

// The chart rectangles of "CAPGRID.dat" (read once), the eighth-degree grid
// at short ranges, and the cell numbers of the chart holding the cursor.
void ChartGrid();
// A white circle on each fade point, and between two points of one pass
// their joining line, its midpoint and its perpendicular bisector.
void FadePlot();
// Circles of the view range and half of it around the centre, and the
// bearing and distance from the centre to the cursor.
void RangeRings();
// Maidenhead field or square lines; prints and returns the cursor's
// 6-character locator.
std::string GridLines();

// F5: a fade-point object at the cursor (name "(" + 3 letters of the own
// callsign + ")" + pass letter + point digit), added to the station tables.
void AddFadePoint();
// The fade-point object record for a pass (1 = A) and point digit.
base::Record80 FadePointRecord(int pass, int point);

// The channel load since the last check (station.load_time,
// station.packet_count): a bottom-row notice above 30 %; then the count
// starts again from now.
void ChannelLoad();
// The load in percent for `count` received lines in `seconds`.
int ChannelLoadPercent(float count, float seconds);

// INPUTS DF-brg/sig: a hand-entered DF bearing (relative, magnetic or true)
// with its quality and frequency, or an omni report of the signal strength,
// written into the record. A temporary heading starts the 3-hour timer that
// the hourly tick reads (station.beam_heading_time); the own report is due
// again at once. For an object's record (`whose` kObject) only the record
// is written: the own station's timer, report and weather stay as they are.
enum class DfFor { kOwnStation, kObject };
void EnterDfBearing(base::Record80& own, DfFor whose = DfFor::kOwnStation);

// The power-height-gain figures asked and written as "PHG" and four digits
// (or, with `mode` 0, the DF signal strength as "DFS" and four digits) in
// columns 45-52 of the record.
void EnterPhg(int mode, base::Record80& own);

// The four digits of a PHG (or DFS) field from power (or signal strength),
// height, gain and direction as typed; the defaults stand for answers not
// given.
struct TypedPhg {
  float power_or_signal = 10, height_ft = 20, gain_db = 3, direction_deg = 0;
};
std::string PhgDigits(int mode, const TypedPhg& typed);

// The hourly tick's check: a temporary beam heading older than 3 hours is
// replaced in the own record by a note that it was cancelled.
void CancelOldBeamHeading();

}  // namespace zolt::map

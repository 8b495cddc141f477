// NMEA-0183 sentences from a GPS or LORAN-C receiver, the own one or one
// whose sentences another station relays in its packets: GGA, GLL, RMC and
// VTG become 80-character position records, the clock may be set from GPS
// time, and a shared GPS/TNC port is handed back to the TNC.
//
// Design: a GGA or GLL fix stays open in DeferredRecord (with DeferredIndex
// and DeferredPosTime) for the VTG sentence that brings its course and
// speed. It is applied by that VTG (VtgDone), committed by the next GGA or
// GLL (CommitRecord / CommitIndex), or applied by the main loop after 2 s;
// the receive routine and the main loop apply them, not this decoder.
// Sentences are untrusted input: every column read is clipped to the line.
#pragma once

#include <string>
#include <string_view>

#include "base/record.h"

namespace zolt::nav {

// Decodes one sentence. `colon` is the column of the ":" before the
// sentence inside a monitor line, 0 for a line of the own receiver;
// `callsign` is the station's 10-character callsign (the own one for the
// own receiver). `complete` is set when the caller's reading can stop;
// `new_posit` receives the record of an RMC sentence (PositPending set).
// Sets GpsSeen, LastTag (type + ":", unless it is "LN2:") and the open fix.
void DecodeNmea(const std::string& line, int colon, std::string_view callsign, bool& complete,
                base::Record80& new_posit);

// Moves `column` (1-based) past the next ","; sets `bad` when there is no
// further comma, when the field after it is empty, or when the column
// lies outside 1..99 (the column then becomes 1).
void NextField(std::string_view line, int& column, bool& bad);

// The 18-character position text "DDMM.mmN/DDDMM.mmW" read from the four
// fields after `column` (further decimals dropped, not rounded); `bad` is
// set when a field is missing. A bad text is shown on the top row.
std::string NmeaLatLon(std::string_view line, int& column, bool& bad);

// The time prefix "@" + DD + HHMM + "z" from the time field after `column`
// (DD the day of the program clock, moved on when UTC already passed
// midnight), or "*******/" when the field is missing. With Timesync set,
// the clock takes the sentence's minutes and seconds, once.
std::string NmeaTime(std::string_view line, int& column);

}  // namespace zolt::nav

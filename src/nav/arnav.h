// ARNAV navigation data: the lettered record stream of an ARNAV unit that
// arrives on the TNC channel after a packet whose information field starts
// with STX, turned into a time-stamped position report of the sending
// station and, for a waypoint record, a second report for the waypoint.
#pragma once

#include <string>
#include <string_view>

namespace zolt::nav {

// Reads the burst that begins in the line's information field (after the
// ":" at `colon`) and goes on in the lines waiting on the TNC channel, and
// rewrites the line as the report of `source` (the sender's callsign). A
// waypoint report is left in station.next_line.
void DecodeArnav(std::string& line, int colon, std::string_view source);

}  // namespace zolt::nav

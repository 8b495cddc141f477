// Reception of the TNC's monitor lines: each line is kept in the VIEW ring,
// split into source, destination, path and information field, accepted or
// rejected by its destination, counted for its station, and handed by a
// fixed order of tests to the decoder of its kind. Position updates the
// decoders leave pending are applied after each line.
//
// Lines are radio input: any bytes, any length. Every test reads columns
// through the clipping helpers of line_columns.h, so a short, long or odd
// line is only tagged and dropped.
#pragma once

#include <string>
#include <string_view>

namespace zolt::decode {

// Reads and processes lines while the TNC channel has input, at most
// link::kMostPerPass characters of them; when it stops at that bound with
// more waiting it sets RxBacklog, and the main loop's next pass follows at
// once.
void ReceiveLines();
// Processes the lines the internet feed beside the radio TNC delivered.
void ReceiveFeedLines();

// Classifies and dispatches one monitor line (without its line end).
void DoRcvPkt(const std::string& line);
// The same on a line its caller no longer needs, which the tests rewrite in
// place (the receive routine's own line buffer).
void DoRcvPktInPlace(std::string& line);

// The header of a monitor line as ParseHeader splits it.
struct Header {
  std::string source;       // 10 characters, blank padded, without a trailing "*"
  std::string dest_prefix;  // first two characters of the destination
  int source_length = 0;    // S: columns before the ">" (a trailing "*" included)
  int colon = 0;            // C: the ":" that ends the header
  bool accepted = false;
};
Header ParseHeader(const std::string& line);

}  // namespace zolt::decode

// Generated traffic for zolt-tncsim: a dozen made-up stations around the
// demonstration area (Annapolis and Baltimore, 39.1 N 76.55 W) reporting in
// the forms heard on the network today, or in the classic forms.
//
// Today's mix, in every 24 packets: 8 positions encoded in the destination,
// 6 compressed positions, and one each of "=" (twice), "!", "@" and "/"
// positions, an object ";", an item ")", a third-party packet "}", a status
// report ">" and a message ":ADDRESSEE:text{ID". Destinations are software
// identifiers. The classic mix sends the same reports as "!" and "@"
// positions, "NAME     *" objects, beacon text and "ADDRESSEE:text{N"
// messages to "ZOLT".
//
// Lines may hold {utc} and {time}, which the simulator fills in when it
// prints them (as in a traffic file).
#pragma once

#include <string>
#include <vector>

namespace zolt::tncsim {

enum class Mix { kToday, kClassic };

// The form of a generated packet, for whoever checks the mix.
enum class Form { kDestination, kCompressed, kPlain, kObject, kItem, kThirdParty, kStatus, kMessage };

struct MixPacket {
  std::string line;   // a monitor line "SOURCE>DEST,PATH:INFO"
  Form form;
  double lat, lon;    // the position reported (east-positive); 0 without one
};

// `count` packets of the mix; the same count gives the same packets.
std::vector<MixPacket> GenerateMix(Mix mix, int count);

}  // namespace zolt::tncsim

// Grid references: Maidenhead grid squares ("[FM18]", "[FM18LV]") read as
// positions and positions written as 6-character locators, and the British
// Ordnance Survey National Grid reference of the map cursor.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zolt::nav {

// What a grid-square field gives.
struct GridSquare {
  // "/" + latitude DDMM.mm N|S + "/" + longitude DDDMM.mm W|E, with the
  // digits below the square's precision blanked; empty when no position.
  std::string position;
  // 128 for a 4-character square, 8 for a 6-character one.
  int precision = 0;
  // "q" + comment (4 characters), "?" + comment (6 characters), or "c"
  // when no position results.
  std::string symbol_comment = "c";
};

// Reads the grid-square field of information characters 1..8 after
// `colon` ("[" or "@", field letters, square digits, optional subsquare
// letters, "]"). The whole line is converted to upper case in place. The
// callsign (10 characters) spreads the stations of one square over it.
GridSquare ParseGdSq(std::string& line, int colon, std::string_view callsign);

// The 6-character Maidenhead locator of a position (longitude WEST
// positive): upper-case field letters, square digits, lower-case subsquare
// letters, e.g. "FM18lv".
std::string MaidenheadLocator(float latitude, float longitude);

// The National Grid reference text ("TQ 301 804") of a position (longitude
// WEST positive), or nothing outside 49..60 N, 2 E..8 W.
std::optional<std::string> NationalGridText(float latitude, float longitude);

// The map cursor's National Grid readout on row 4: " NGR " and the
// reference framed in light cyan, or 15 blanks framed in light red outside
// the British area.
void NationalGridRef(float latitude, float longitude);

}  // namespace zolt::nav

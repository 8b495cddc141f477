// The text forms of a station's position in a received information field:
// time-stamped reports, reports without time (from a "!" anywhere from
// column 7), objects, bare GGA fields and the compact "ZOLT DE" form, and
// the 80-character position record every decoded position is written into.
//
// Columns are 1-based throughout; C is the column of the ":" that ends the
// header, so information character n is column C+n of the line.
#pragma once

#include <string>
#include <string_view>

namespace zolt::decode {

// The position forms of an information field; a decoded report fills
// NewPosit and stores it through StorePosit. `beacon` is the information
// text kept for LatestList; a report may replace it with its comment. A
// grid square turns the line to upper case.
void DecodePosition(std::string& line, int colon, const std::string& source, std::string& beacon);

// Takes a decoded report for `source`: sets PositPending and FoundIndex
// (adding the station when new), and compares the comment with the
// station's LatestList entry. `time_prefix` is the report's time and "/",
// `offset` the column of the comment counted from C, `alarm` 12 when a
// weather alarm limit was passed.
void StorePosit(const std::string& line, std::string_view time_prefix, const std::string& source,
                std::string& beacon, int colon, int offset, int alarm);

// Object report (information character 10 "*" or "-"): rewrites the line so
// that the object's name is the source, marks "<" + the sender's last three
// characters + ">" in its comment, and updates C, the source and FoundIndex.
void ReframeObject(std::string& line, int source_length, int& colon, std::string& source);

// A GGA sentence's fields sent without their "$GPGGA," head: when the field
// has that shape the head is put back and `first_char` becomes "$".
void RepairGga(std::string& line, char& first_char, int colon);

// Rewrites a "ZOLT DE" compact report into a standard monitor line.
void RewriteZoltDe(std::string& line);

}  // namespace zolt::decode

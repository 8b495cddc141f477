// The forms stations send today, read into the forms the reception tests
// decode: compressed positions, positions carried in the destination,
// reports that take messages ("="), time stamps in hours, minutes and
// seconds, objects with their leading ";", items, third-party packets,
// status reports and position ambiguity. A line in one of these forms is
// rewritten, from the bytes as received, into the classic text of the same
// report, which then goes the classic way (position record, objects and
// their kills, beacon text). Lines in the classic forms are left alone.
//
// Columns are 1-based; C is the column of the ":" that ends the header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zolt::decode {

// The symbol table as the station draws it: an overlay (a letter, or a
// digit, sent as "a"-"j" in compressed form) is drawn from the alternate
// table. Nothing when the character is no table.
std::optional<char> StationTable(char table);

// Whether an information field begins with one of today's data types.
bool BeginsWithDataType(std::string_view info);

// Rewrites a monitor line of today's forms into the classic form, working
// on the bytes as received (before control characters are blanked). A
// third-party line keeps its outer header and "}" before the rewritten
// inner line. A rewritten line is first copied to `as_received`. Sets
// TodayForm when the line was rewritten (it is then taken whatever its
// destination) and EmergencyHeard for a destination-encoded emergency.
void TranslateTodayForms(std::string& line, std::string& as_received);

// After a line was decoded: a destination-encoded emergency makes its
// station the alarm station, so it is shown as a weather alarm would be.
void RaiseEmergencyAlarm();

}  // namespace zolt::decode

// Telemetry: the page (key Alt-T) that scales the raw readings of the
// telemetry packets held in the ALL list by the latest channel definitions
// (names, units, equations, bit sense and title) heard in messages, and
// shows them as a table.
#pragma once

#include <string>
#include <string_view>

namespace zolt::decode {

// The next comma-separated field of a definition list from `position`
// (1-based), which moves past the comma. A message number "{x" at the end
// of the list is no part of it. The last field is given again for every
// further call; a position beyond the end gives an empty field.
std::string NextListField(std::string_view list, int& position);

// The telemetry page: 16 rows at a time, ">MORE.  Hit ENTER to continue"
// between pages.
void ShowTelemetry();

}  // namespace zolt::decode

// The telemetry page (key Alt-T): the raw readings of the telemetry packets
// held in the ALL list, scaled by the latest channel definitions, as a table.
#pragma once

namespace zolt::screens {

// The telemetry page: 16 rows at a time, ">MORE.  Hit ENTER to continue"
// between pages.
void ShowTelemetry();

}  // namespace zolt::screens

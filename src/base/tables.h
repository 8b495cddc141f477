// Operations on the station tables as a whole: the time stamps every writer
// of a record uses, clearing all lists, and reading the position text of an
// 80-character position record as numbers.
#pragma once

#include "base/record.h"

namespace zolt::base {

// Refreshes StampRecv ("DDHHMM ") and StampPosit ("@DDHHMM/" local, or
// "@DDHHMMz" for UTC) and the current hour from the PC clock. On HF with a
// local PC clock the stamps are converted to UTC by the time zone.
void MakeStamps();

// Empties the lists: records 1..count of PositList and LatestList and every
// MailRing slot blanked, HeardCounts and SpecialMark zeroed, the counts,
// HourIndex and the ring index 0, the alarm and tracking indexes -1. The
// own records 0 stay as they are.
void ClearLists();

// Position of a record in degrees: latitude from columns 26-33 (north
// positive), longitude from columns 35-43 (WEST positive, "E" negative).
float RecordLatitude(const Record80& record);
float RecordLongitude(const Record80& record);

}  // namespace zolt::base

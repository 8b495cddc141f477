// Own objects and moved stations: a new object made at the map cursor, any
// entry (the own station too) moved to the cursor, and the fixed sequence of
// prompts that edits such a record: symbol, course and speed or an area
// shape, comment and time, then the question whether it is right.
//
// Every answer is checked before it reaches the record, so that no answer
// (empty, overlong, not a number, out of range) can shift or break the
// record's fixed columns.
#pragma once

#include <string>

#include "base/record.h"

namespace zolt::screens {

// Asks latitude and longitude for an 18-character position text
// ("DDMM.mmN/DDDMM.mmW"); an empty answer keeps that half. A text that is
// not a position is refused with "BAD FORMAT! Pse include leading zeros..."
// and both questions are asked again.
void EnterLatLong(std::string& text);

// The prompt sequence over `record`. Returns the last answer to the final
// question: "Y" when the edited record was copied back into `record`.
std::string EditObject(base::Record80& record);

// Moves PositList entry `index` to the map cursor and edits it; when the
// edit is accepted the entry is stored (entries above 0 become own
// transmitted objects; entry 0 is the own position, no longer the first-run
// default) and is due for transmission at once.
void MoveStation(int index);

// A new own object at the cursor, named and edited by the user (map screen
// only).
void AddObject();

// INPUTS My-pos: the own position asked (the cursor position offered), then
// MoveStation of entry 0.
void EnterMyPosition();

}  // namespace zolt::screens

// The station's own packets: the beacon, the own position and the own
// objects, written to the TNC in converse mode (each line one packet to
// "ZOLT" via the unproto path), their intervals that grow while nothing
// changes, and the digipeater path: shown, changed, saved and recalled.
//
// Interval growth after an unchanged scheduled transmission: beacon and own
// position 2 + 2 x old, own objects 2 + 1.5 x old, each cut to MaxPeriod.
// A transmission forced by X grows nothing; beacon and object due times
// stay, the own position is next due one PositPeriod after it.
#pragma once

namespace zolt::link {

// Before every own transmission: LastSentTime, the status field, the
// click, and the GATE (VHF) or ECHO (HF) path warnings.
void SendPrefix();

// The beacon: sent when the clock has passed NextBeacon, or when forced
// (X). Returns whether it was sent.
bool SendBeacon(bool forced = false);

// The own position: sent when the clock has passed NextPosit, or when
// forced. A position still "0000.00" is never sent, but the schedule runs.
// Returns whether the position came due.
bool SendOwnPosit(bool forced = false);

// True once the own position has been placed (by hand, a configuration or a
// GPS fix): until then the own record holds 0 N 0 W, which the TNC's own
// beacon must never be given.
bool OwnPositionSet();

// Own object `index` of PositList with report kind `kind` ('+' live, '_'
// killed; any other kind is no own object). Marks an object pending, keeps
// NextObject, and sends the object when it is due (with XmtOn) or forced.
// Returns whether it was sent.
bool SendObject(char kind, int index, bool forced = false);

// Alt-B: a new beacon text, sent at once and then on a short interval.
void EnterBeaconText();
// The current beacon text on the two bottom rows.
void ShowBeaconText();

// U: reads the path from the TNC and offers to change it ("NONE" for none).
void ShowPath();
// A new path typed in.
void EnterPath();
// The saved paths: save under a key, list, or recall by its key.
void DigipathMenu();
// A test packet naming the path.
void Ping();

}  // namespace zolt::link

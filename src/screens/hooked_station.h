// The hooked station: any PositList entry picked on the map or on a list
// screen, its panel on the bottom rows, and the commands that act on it
// (show, move, mark, track, alarm, uplink, quit uplinking, kill, delete),
// with the L-LIST menu of the LATEST, HEARD LOG and DIGIPEATERS screens and
// the CMDS menu of the POSITS screen.
//
// Design: HookedIndex names the hooked entry (-1 none): HookStation (and
// the list pick) sets it, a release, a deletion or a list shift clears or
// moves it. ShowHooked draws whichever entry it is given, as the hooked
// station when it is HookedIndex and as the cursor station otherwise.
#pragma once

namespace zolt::screens {

// The map cursor to entry `index` (the map centre when it has no position)
// and the station panel on rows BottomRow - 3 .. BottomRow for it.
void ShowHooked(int index);
// A station heard but without a position: " CALL:  " and its callsign, with
// the panel's beacon, path and hourly counts of LatestList entry `latest`.
void ShowHeardOnly(int latest);
// HookedIndex = index, then ShowHooked.
void HookStation(int index);
// The cursor to entry `index` when it has a position; unless the command key
// was "G" the map is centred there and drawn again; then ShowHooked.
void ShowStation(int index);

// The view range held within the limits that the symbol calls for (the
// Show command).
float RangeForSymbol(char symbol, float range);

// Enter on a LATEST, HEARD LOG or DIGIPEATERS row (LatestIndex picked): the
// L-LIST menu.
void LatestCommands();
// Enter on a POSITS row: the CMDS menu for PositList entry `index`.
void PositCommands(int index);

// Removes entry `index` from PositList with its transmit timers and mark;
// the stored indexes follow. An own transmitted object (kind "+") is not
// deleted but refused with the advice to kill it (entry 1 excepted: the
// full list drops it to make room). Entry 0, the own station, stays.
// Returns whether the entry was removed.
bool DeleteStation(int index);

// N: the next weather station ("_") of PositList in the weather readout and
// the panel, without hooking it.
void NextWxStation();

// ---- Map keys that act on the hooked station ----
// G: the tracked station (the own one when none is tracked).
void GoToTrackedKey();
// D with a station hooked: delete it and draw the map again. Returns false
// when no station is hooked (the key then means the DIGIPEATERS list).
bool DeleteHookedKey();
// Ins with a station hooked: move it to the cursor and edit it.
void InsertKey();

}  // namespace zolt::screens

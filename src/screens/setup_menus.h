// The station's run-time switches and the tasks that work on the station
// tables from the menus: the CONTROLS menu (key C) with its CW COMMANDS
// and the DX mode switch, the SETUP menu (Alt-S) with its GPS, MODE and
// OTHER menus, the auxiliary-device periods (PosRate), the WIDE alias page,
// the area query, centring the map on all stations (F9) and the entry to the
// VIEW screen. Every change is shown at once on the status rows.
#pragma once

#include <string>

namespace zolt::screens {

// CONTROLS: shows the controls row, asks for a control and applies it.
// Returns the answer letter ("" for none): the caller redraws the map after
// "R" or "F" and shows the POSITS screen after "P".
std::string ControlsMenu();

// SETUP: TNC initialisation, PosRate, SAVE and the three option menus.
// Returns "SAVE" when the configuration is to be saved (the caller saves
// it), "DoPos" when the POSITS screen and the controls row are to be shown,
// otherwise "".
// The network links: the TNC, the GPS, the internet feed beside the TNC
// and whether the station sends to the feed (the callsign's passcode).
void LinksMenu();
std::string SetupMenu();

// The refresh and transmit periods of the auxiliary device, with their
// minimums (also asked by the first-run set-up).
void PosRate();

// MODE OPTIONS WIDE: after a warning page, the TNC's alias becomes WIDE.
void WideAlias();

// OPERATIONS Find: a station by the beginning of its callsign (the last
// one listed), shown on the map or on its list; or a grid square ("[FM18")
// that the map is centred on.
void FindStation();

// OPERATIONS Query: asks for a radius and leaves an area query at the map
// cursor to be sent twice by the status step.
void SendQuery();
// The query text for a point (latitude, longitude as sent) and a radius.
std::string QueryTextFor(float latitude, float longitude, float radius_mi);

// F9: centres the map on every station of the position list and redraws it.
void CentreOnAll();

// The V key: the VIEW screen (cleared on first entry).
void EnterView();

}  // namespace zolt::screens

// The two pass-through terminal modes: the TNC's command mode, and the
// auxiliary device (a GPS, weather station or DF unit) on its own line. The
// user types at the device; the station's monitoring rests meanwhile.
#pragma once

#include <string_view>

namespace zolt::screens {

// TNC command mode pass-through. `side` 'G' switches a shared port to the
// GPS side for the session. A first line starting "*** CONN" (a station
// connected to us) or "Entering" prepares the TNC for a connected user.
// Left by ESC, Alt-X (the link stays connected) or the inactivity limit.
void TncTerminal(char side, std::string_view first_line);

// Pass-through to the auxiliary device; left by ESC.
void AuxTerminal();

}  // namespace zolt::screens

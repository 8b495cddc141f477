// The demonstration station: what a first run would ask, answered for a
// station in Annapolis, Maryland, whose TNC is the simulator, so that a new
// user sees the program work with no hardware and no questions.
#pragma once

namespace zolt::core {

// Fills the settings and own records FirstRunSetup would, for a station on
// VHF with a TAPR-2 TNC on COM1: (9600 baud) and no auxiliary device.
void DemoStation();

}  // namespace zolt::core

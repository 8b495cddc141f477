// The demonstration station: what a first run would ask, answered for a
// station in Annapolis, Maryland, whose TNC is the simulator, so that a new
// user sees the program work with no hardware and no questions.
#pragma once

#include <string>

namespace zolt::core {

// Fills the settings and own records FirstRunSetup would, for a station on
// VHF with a TAPR-2 TNC at `tnc_device` (9600 baud) and no auxiliary device.
void DemoStation(const std::string& tnc_device);

}  // namespace zolt::core

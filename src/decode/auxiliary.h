// The auxiliary port's devices read and decoded: a GPS's NMEA sentences, a
// weather station, a DF unit, the STREETS output's interval and the HSP
// switching of a GPS sharing the TNC's port.
#pragma once

namespace zolt::decode {

// The auxiliary-device step of a main loop pass: a GPS read when one is
// due, or the HSP switching of a shared GPS/TNC port.
void PollAuxiliary();

}  // namespace zolt::decode

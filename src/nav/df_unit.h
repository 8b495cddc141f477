// The DF units on the auxiliary port: a Doppler Systems unit (bearings in
// degrees) or the letter design (one character per reading, sixteen
// directions), averaged into the own record's DF bearing.
#pragma once

#include <string>

#include "base/record.h"

namespace zolt::nav {

// Reads a DF unit on the auxiliary port into the own record: the averaged
// bearing with its hits and quality go to columns 44 and 52 on and to the
// row-1 readout. `seconds_since_last` above AuxXmitPeriod makes the next own
// report due at once. Returns the DF text ("090/008") or "none".
std::string ReadDfUnit(base::Record80& own, float seconds_since_last);

}  // namespace zolt::nav

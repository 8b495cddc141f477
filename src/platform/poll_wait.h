// Waiting for serial input without spinning: the drivers sleep on the open
// ports' file descriptors and wake as soon as a character arrives.
#pragma once

#include <span>

#include "platform/serial.h"

namespace zolt::platform {

// Waits up to timeout_s until characters arrive on one of the ports;
// returns true as soon as they do, false when the time ran out, or when a
// port asked for a look sooner (SerialPort::AddWaits: characters left
// unread on purpose, which are not watched, since waking on them would make
// the wait a spin; a link's next attempt). Null ports are skipped; a port
// without a wait handle is only looked at on entry. A descriptor that reports readiness without
// delivering data (a hung-up pseudo-terminal) is left out for the rest of the
// wait, so the wait still lasts its time instead of returning in a spin.
// Returns early, false, when a signal interrupts the wait and quit has been
// requested.
bool WaitForPortData(std::span<SerialPort* const> ports, double timeout_s);

// The same for the host's TNC and auxiliary ports.
bool WaitForHostPorts(double timeout_s);

// What ended a wait on the ports and one more descriptor.
enum class WaitOutcome { kTimedOut, kPortData, kWakeHandle };

// Like WaitForPortData, but also ends when wake_fd (say, the display
// connection of a window) becomes readable. wake_fd -1 watches none; a wake
// descriptor that hangs up is left out like a port's.
WaitOutcome WaitForPortsOrHandle(std::span<SerialPort* const> ports, int wake_fd, double timeout_s);

// The waits the ports name (see SerialPort::AddWaits).
WaitList GatherWaits(std::span<SerialPort* const> ports);

// Waits up to timeout_s until a descriptor of the list is ready: kPortData
// for a port's (a readable port that holds characters, a writable socket),
// kWakeHandle for a driver's own.
WaitOutcome WaitForList(const WaitList& list, double timeout_s);

// Sleeps for seconds of real time (the rest of it after a signal, too).
void SleepFor(double seconds);

}  // namespace zolt::platform

// The station's one polling loop: each pass looks at the clock, the TNC
// port, the keyboard and the auxiliary device, and every 5 seconds runs the
// periodic tasks (time stamps, net control, the hourly tick, alarms, screen
// saver, the transmit scheduler, the status row).
//
// Design: all periodic work is due by the clock, never by counting passes.
// Between passes RunMainLoop waits in the driver until the next due time
// (at most 0.25 s), so an idle station sleeps instead of spinning. Due
// times are seconds since midnight; TransmitCycle rebases them when the
// clock goes back past midnight.
#pragma once

#include <string>

namespace zolt::core {

// Seconds between runs of the periodic tasks.
constexpr float kPeriodicInterval_s = 5;

// One pass: clear the error code, periodic tasks when due, a deferred NMEA
// position, TNC reception, one key, the auxiliary device.
void MainLoopPass();

// Passes until quit is requested (the Q key, a closed window, a signal),
// then the orderly quit: the TNC gets its own settings back and the lists
// are saved in BACKUP.BK.
void RunMainLoop();

// The Q command: the quit dialogue; when the user confirms, the run ends
// in order after this pass.
void QuitCommand();

// Time stamps, DX mail, net control, hourly tick, alarm, screen saver,
// transmit scheduler, status row, slowness factor, beacon log, channel load,
// Fade. Also run by the GPS read after a fix attempt.
void PeriodicTasks();

// The hour column of HeardCounts moves on (dropping the oldest column when
// a 24th would open) and a time mark goes into the MailRing.
void HourlyTick();

// Writes "TIME*TICK:" + date + " " + time into the next MailRing slot;
// consecutive time marks share one slot.
void AddTimeMark();

// The transmit scheduler: midnight rebase, then the beacon, the own
// position, the own objects and the outgoing messages that are due (all of
// them when LastKey is "X"); LastKey is cleared afterwards.
void TransmitCycle();

// Row 1: countdowns to the next transmissions, the time, the mode notices,
// the digipeat check and the mode flag on the map.
void StatusLine();

// Two-character countdown: "45" below 99 s, "2m" for whole minutes, ">9"
// from 600 s up.
std::string FormatToGo(float seconds);

}  // namespace zolt::core

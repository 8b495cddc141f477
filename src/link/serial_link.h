// The station's two serial devices: the TNC (channel 1) and the optional
// auxiliary device, a GPS, LORAN, weather station or DF unit (channel 2).
// Opens both ports, reads TNC lines with a time-out, paces commands to the
// TNC, polls the auxiliary device from the main loop, switches a port that
// the GPS and the TNC share by its DTR line ("HSP").
//
// Every wait goes through the host's driver and clock, so nothing spins and
// a scripted run moves its virtual clock. A port that fails (cannot be
// opened, refuses a write) is reported through the run-time error handler
// and left closed; InitTnc opens the TNC port again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zolt::link {

// The two forms of the TNC line reader's time-out.
constexpr float kLineTimeout_s = 1;
constexpr float kLongLineTimeout_s = 4;

// The most a link takes in at one look, and the most reception works through
// in one pass of the main loop: more than a 921,600-baud line carries in half
// a second, or a busy feed in many. What comes beyond waits in the kernel, so
// that a flood slows its own link and nothing else.
constexpr std::size_t kMostPerPass = 1 << 16;

// Control characters the TNC and the terminal modes use.
constexpr char kCtrlC = 3;
constexpr char kEscape = 27;

// Longest single wait inside a loop that also looks at the keyboard.
constexpr double kPollWait_s = 0.25;
// When the driver returns without the clock moving (a key is waiting), a
// reader sleeps this long before it looks again, so it never spins.
constexpr double kRecheck_s = 0.01;

// Opens the TNC port (when TncPresent; then InitTnc) and the auxiliary port
// (with GpsOn, WxOn, DfOn or LoranOn); sets McrPort; arms NextBeacon and
// NextPosit 2 s ahead.
void OpenPorts();

// Why a serial device would not open, as the notices say it ("no such
// device", "permission denied", ...), from its error number (see
// platform::serial_error).
std::string OpenFailureReason(int error_number);

// Opens the TNC port by TncPort and TncBaud, mapping COM3 and COM4 onto the
// COM1 and COM2 drivers and setting McrPort. A TncPort that names a network
// link ("kiss:", "kiss-tcp:", "feed:") opens that link instead. A failure is reported through
// the error handler; returns whether the port is open.
bool OpenTncPort();
// Opens the internet feed named by FeedLink beside the radio TNC (closed
// when FeedLink names none).
void OpenFeedBeside();
// Opens the auxiliary port by AuxPort and AuxBaud ("600" with LoranOn).
bool OpenAuxPort();

// I/O address of the modem control register of a COM port: COM1 1020,
// COM2 764, COM3 1004, COM4 748; 0 for a name that is no COM port.
int McrPortFor(std::string_view port_name);

// Gives the BIOS COM1/COM2 base addresses back their own low byte (0xF8)
// where the TNC or auxiliary port was COM3 or COM4; run at quit.
void RestoreBiosComTable();

// One line from the TNC: the text before the next carriage return, or what
// has arrived when the time-out passes. Leading control characters (a line
// feed after the previous carriage return) are removed, from RxPending as
// soon as they arrive. Returns false only when nothing but such characters
// came within the time-out.
bool ReadTncLine(std::string& line, float timeout_s = kLineTimeout_s);

// Writes the text and a carriage return to the TNC.
void SendTnc(std::string_view text);
// Writes bytes to the TNC as they are (Ctrl-C, the AMTOR keys).
void WriteTnc(std::string_view bytes);
// Ctrl-C, no carriage return: the TNC goes to command mode.
void SendCtrlC();

// Waits the given time; waits shorter than 0.1 s are scaled for slow TNC
// lines: x2 at 4800 baud, x4 at 2400, x8 at 1200 and below.
void TncPause(float seconds);
// Waits the given time, unscaled.
void Pause(float seconds);

// With a TNC: TncPause(0.02), then RxPending and everything waiting on the
// port are discarded.
void FlushTncInput();

// A line from the auxiliary port (ended by CR, LF or both), or what came
// within the time-out.
std::string ReadAuxLine(double timeout_s);

// The shared GPS/TNC port: to the GPS side once AuxInterval has passed on
// the TNC side, back to the TNC side 2 s later at the latest.
void SwitchSharedPort();

// The TNC port's modem control register (DTR, RTS), as set last; 0 without
// a TNC port.
uint8_t TncModemControl();
// Sets the TNC port's modem control register (nothing without a TNC port).
void SetTncModemControl(uint8_t value);

// The shared port back to the TNC side (DTR and RTS set), AuxLastRead set
// and the TNC input flushed: what the NMEA decoder does in HSP mode after
// each sentence it decodes.
void ReturnToTncSide();

// The notice after a return from a terminal mode or the quit dialogue.
void ShowResumed();

}  // namespace zolt::link

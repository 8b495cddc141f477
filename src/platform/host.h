// The machine the station runs on: its clock, display, keyboard, speaker,
// serial ports and station directory, reached the same way by every part of
// the program through host(). A window run, a headless run and a scripted
// run install different implementations; nothing above this layer knows
// which it has.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/ega.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/serial.h"
#include "platform/speaker.h"
#include "platform/stderr_reports.h"

namespace zolt::platform {

// What drives the machine between passes of the main loop: the window pumps
// its events, a script feeds its next commands, a plain headless run only
// sleeps. Each waits at most `max_wait_s` for something to happen.
class Driver {
 public:
  virtual ~Driver() = default;
  // Waits up to max_wait_s for input (keys, serial data) or time to pass;
  // returns early when input arrives.
  virtual void Idle(double max_wait_s) = 0;
  // A pure delay: sleeps (or advances virtual time) for `seconds`.
  virtual void Sleep(double seconds) = 0;
  // Called when the visible page may have changed.
  virtual void Present() {}
  // Runs the user's shell in the terminal the program was started from,
  // after printing `notice` there; returns its exit status, or -1 when
  // there is no terminal (a scripted run never has one).
  virtual int RunShell(const std::string& notice);
  // Called once when the station has ended in order (after the quit
  // dialogue and the quit backup).
  virtual void Ended() {}
  // False when no keys can ever come (a plain headless run): nothing may
  // wait for one then.
  virtual bool TakesKeys() const { return true; }
  // Puts text on the desktop's clipboard, where there is one.
  virtual void SetClipboardText(const std::string&) {}
};

// What a window hands the station beside keys: mouse actions at a pixel of
// the visible page, and the request to copy. The top maps each onto what
// the keys already do.
struct WindowInput {
  enum class Kind { kClick, kDoubleClick, kWheel, kCopy };
  Kind kind = Kind::kClick;
  int x = 0, y = 0;     // page pixel of a click
  int wheel_steps = 0;  // of a wheel turn: positive turned away from the user
};

// Writes "zolt: " and the line on standard error.
void WriteStderrLine(std::string_view line);

struct Host {
  std::unique_ptr<Clock> clock;
  Ega ega;
  Keyboard keyboard;
  // Window inputs not yet taken (a few at most: the oldest go first when
  // the station is busy).
  std::deque<WindowInput> window_inputs;
  std::unique_ptr<Speaker> speaker;
  std::unique_ptr<StationDir> dir;
  // Devices named by the settings ("COM1:" .. "COM4:", or a device path).
  std::string com_devices[4] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
  // Open ports; null while closed.
  std::unique_ptr<SerialPort> tnc_port;
  std::unique_ptr<SerialPort> aux_port;
  // Opens a port by its station name ("COM2:") or by a device path; a
  // scripted run replaces this with memory ports. Returns null with the
  // error number set when the device cannot be opened.
  std::function<std::unique_ptr<SerialPort>(const std::string& name, int baud, int& error_number)> open_port;
  // Connects to a network peer (a KISS TNC, gpsd, a feed server) at host and
  // port; a test or scripted run may stand in for it. Null with the error
  // number set when no connection was made.
  std::function<std::unique_ptr<SerialPort>(const std::string& host, int port, int& error_number)> open_socket;
  // The internet feed when it runs beside a radio TNC (alone, it is the TNC
  // port itself); null without one.
  std::unique_ptr<SerialPort> feed_port;
  std::unique_ptr<Driver> driver;
  // Set when the user closed the window or a signal asked the program to end.
  std::atomic<bool> quit_requested = false;
  // What ReportOnStderr has written, for counting repeats.
  StderrReports stderr_reports{WriteStderrLine};
};

// The one host of this process (inline: it is reached for every drawing
// primitive and clock reading).
inline Host& host() {
  static Host the_host;
  return the_host;
}

// A line for the user on standard error ("zolt: " and the text), whatever
// the display: failures that lose data are never only on the screen. The
// same fault again (the text, or `fault` when given) is counted and its
// count told now and then (see stderr_reports.h);
// host().stderr_reports.Flush() tells the rest at the end.
void ReportOnStderr(std::string_view text, std::string_view fault = {});

// Text at a row and column of the drawing page: PrintAt goes on past column
// 80 into the next row as Print does; PrintInRow cuts the text at column 80.
void PrintAt(int row, int column, std::string_view text);
void PrintInRow(int row, int column, std::string_view text);

}  // namespace zolt::platform

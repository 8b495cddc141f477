// Scripted runs: the station driven from a text script on a virtual clock,
// with its TNC and auxiliary ports connected to the script instead of devices.
//
// The script is consulted whenever the program idles between main-loop passes
// or waits in a prompt. Commands that only look (screenshot, dump, sent) run at
// once; a command that gives the program something to do (a key, typed text,
// a received line) runs and then lets the program work before the next one;
// `wait` lets virtual time pass while the program runs. A script that ends
// without `quit` ends the run as `quit` would.
#pragma once

#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/serial.h"
#include "platform/tnc_model.h"

namespace zolt::platform {

struct ScriptCommand {
  int line = 0;
  std::string verb;
  std::string argument;
  double seconds = 0;  // the time of a `wait`
};

// A fault in the script: "FILE:LINE: reason".
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the lines before the first command set for the whole run: the start
// of the virtual PC clock (`clock`) and, with `digipeat SECONDS`, the delay
// after which a digipeater repeats each own packet on the TNC line.
struct ScriptSetting {
  ClockReading start;
  std::optional<double> digipeat_delay_s;
};

// A checked script, read a command at a time: a scripted week of traffic
// is a quarter of a million lines, so its text is never held whole.
class Script {
 public:
  Script(std::string file_name, std::unique_ptr<std::istream> source, ScriptSetting setting);
  Script(Script&&) noexcept;
  Script& operator=(Script&&) noexcept;
  ~Script();

  const std::string& file_name() const { return file_name_; }
  // Start of the virtual PC clock (the `clock` command, or a fixed default).
  const ClockReading& start() const { return setting_.start; }
  // Set by `digipeat`: the TNC line is then a simulated TNC on a channel
  // where the first digipeater of its path repeats each packet this long
  // after it was sent.
  const std::optional<double>& digipeat_delay_s() const { return setting_.digipeat_delay_s; }
  // The next command; false at the end of the script.
  bool Next(ScriptCommand& command);

 private:
  std::string file_name_;
  std::unique_ptr<std::istream> source_;
  ScriptSetting setting_;
  int line_number_ = 0;
  std::string raw_;  // the line being read
};

// Checks a whole script and makes it ready to play; throws ScriptError on
// the first unknown command or bad argument.
Script ParseScript(const std::string& text, const std::string& file_name);
// The same for a script file, which is checked as it is read through once
// and then read again command by command as it plays; throws ScriptError
// when it cannot be read.
Script LoadScript(const std::string& path);

// Renders what the program wrote to a port: control characters as ^C, a
// carriage return as "\r" followed by a new line.
std::string ShowSent(const std::string& bytes);

class ScriptDriver : public Driver {
 public:
  // `dump_text` gives the station's tables and settings as text.
  // `window`, when given, shows the run as it goes, in real time (its events
  // are pumped but the script alone decides what happens).
  ScriptDriver(Script script, std::function<std::string()> dump_text, std::unique_ptr<Driver> window = nullptr);

  void Idle(double max_wait_s) override;
  void Sleep(double seconds) override;
  void Present() override;
  int RunShell(const std::string&) override { return -1; }
  // The looks (screenshot, dump, sent) left after the quit: what the quit
  // did to the screen, the tables and the TNC line.
  void Ended() override;

  // Installs the virtual clock, the script's ports and this driver in host().
  static void Install(Host& host, Script script, std::function<std::string()> dump_text,
                      std::unique_ptr<Driver> window = nullptr);

  MemorySerialPort& tnc_line() { return *tnc_; }
  MemorySerialPort& aux_line() { return *aux_; }

 private:
  // A line heard on the channel, as the TNC line receives it.
  void Heard(const std::string& line);
  // Bytes the station wrote to its TNC; the simulated TNC, when there is
  // one, answers them and puts its packets on the air.
  void TncWritten(std::string_view bytes);
  void Advance(double seconds);
  void HearDueEchoes();
  // Runs commands up to the next one that hands the program work.
  void RunNextCommands();
  void RunLook(const ScriptCommand& command);
  [[noreturn]] void Fail(const ScriptCommand& command, const std::string& reason) const;

  Script script_;
  ScriptCommand command_;  // the command being run
  double wait_remaining_s_ = 0;
  void WriteFile(const ScriptCommand& command, const std::string& text) const;

  std::function<std::string()> dump_text_;
  std::unique_ptr<Driver> window_;
  std::shared_ptr<MemorySerialPort> tnc_ = std::make_shared<MemorySerialPort>();
  std::shared_ptr<MemorySerialPort> aux_ = std::make_shared<MemorySerialPort>();

  // The simulated TNC and its digipeater (the `digipeat` setting).
  struct Echo {
    double due_s;  // on the run's elapsed virtual time
    std::string line;
  };
  std::unique_ptr<TncModel> tnc_model_;
  double digipeat_delay_s_ = 0;
  double elapsed_s_ = 0;
  std::deque<Echo> echoes_;
};

}  // namespace zolt::platform

// Scripted runs on the virtual clock.
#include "platform/script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace zolt::platform {
namespace {

// The least virtual time one Idle call spends on a wait. Without it, Idle(0) would leave the clock
// standing and a `wait` would not run down.
constexpr double kMinimumStep_s = 0.01;

// The result is a view into the caller's text and lives no longer than that text.
std::string_view TrimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

[[noreturn]] void Reject(const std::string& file, int line, const std::string& reason) {
  throw ScriptError(file + ":" + std::to_string(line) + ": " + reason);
}

bool ParseClock(const std::string& text, ClockReading& out) {
  int y, mo, d, h, mi, s;
  char tail;
  // The seventh field catches trailing text: a clean line converts exactly six, and "12:00:00x"
  // converts seven and is refused. `out` is written only once the ranges hold too.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
  if (y < 1980 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 ||
      mi < 0 || s < 0)
    return false;
  out = ClockReading{y, mo, d, h, mi, s, 0.0};
  return true;
}

bool ParseSeconds(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // The number must use up the whole text, so "5s" is refused, as is an empty text. strtod also
  // accepts "inf" and "nan", which isfinite turns away.
  return !text.empty() && end && *end == '\0' && std::isfinite(out) && out >= 0 && out <= 1e7;
}

// A port handed to the program that forwards to the script's line, so that
// closing and reopening the port keeps what was fed and written. What is
// written is also shown to `written`, when given (the simulated TNC).
class ScriptPort : public SerialPort {
 public:
  ScriptPort(std::shared_ptr<MemorySerialPort> line, std::function<void(std::string_view)> written)
      : line_(std::move(line)), written_(std::move(written)) {}
  int Available() override { return line_->Available(); }
  std::string Read(int max_chars) override { return line_->Read(max_chars); }
  bool Write(std::string_view data) override {
    const bool taken = line_->Write(data);
    // The callback runs inside the write, after the line has taken the data, so what the simulated
    // TNC prints meanwhile is already on the line when Write returns.
    if (written_) written_(data);
    return taken;
  }
  void SetModemControl(uint8_t value) override { line_->SetModemControl(value); }
  uint8_t ModemControl() const override { return line_->ModemControl(); }

 private:
  std::shared_ptr<MemorySerialPort> line_;
  std::function<void(std::string_view)> written_;
};

}  // namespace

namespace {

const ClockReading kDefaultStart{2000, 1, 1, 12, 0, 0, 0.0};

enum class LineKind { kNothing, kSetting, kCommand };

// Reads one line of a script: a blank line or a comment is nothing, `clock`
// and `digipeat` are settings of the run, anything else is a command.
// `any_command` tells whether a command came before (the settings must come
// first). Throws ScriptError for a bad line.
LineKind ParseLine(std::string& raw, int line_number, const std::string& file_name, bool any_command,
                   ScriptCommand& command, ScriptSetting& setting) {
  // Scripts with CR LF line ends work because the CR goes here; the literal commands would
  // otherwise carry it into their text.
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  const std::string_view trimmed = TrimBlanks(raw);
  if (trimmed.empty() || trimmed[0] == '#') return LineKind::kNothing;
  // Only a space ends the verb. A tab stays part of it, and the line is then refused as an unknown
  // command.
  const auto space = trimmed.find(' ');
  command.line = line_number;
  command.verb.assign(trimmed.substr(0, space));
  command.argument.clear();
  if (space != std::string_view::npos) {
    // `type`, `tnc` and `aux` take the rest of the line as it stands.
    const std::string_view rest =
        std::string_view(raw).substr(raw.find(command.verb) + command.verb.size() + 1);
    // The rest starts just one character after the verb, so "type" followed by two spaces and "hi"
    // types a space first, and trailing blanks are kept.
    const bool literal = command.verb == "type" || command.verb == "tnc" || command.verb == "aux";
    command.argument.assign(literal ? rest : TrimBlanks(rest));
  }
  const std::string& v = command.verb;
  const std::string& a = command.argument;
  if (v == "clock") {
    // Settings do not count as commands, so `clock` may still follow `digipeat`.
    if (any_command) Reject(file_name, line_number, "clock must be the first command");
    if (!ParseClock(a, setting.start)) Reject(file_name, line_number, "bad clock, want YYYY-MM-DD HH:MM:SS");
    return LineKind::kSetting;
  }
  if (v == "digipeat") {
    if (any_command) Reject(file_name, line_number, "digipeat must come before the other commands");
    double delay_s = 0;
    if (!ParseSeconds(a, delay_s)) Reject(file_name, line_number, "bad digipeat, want a number of seconds");
    setting.digipeat_delay_s = delay_s;
    return LineKind::kSetting;
  }
  if (v == "wait") {
    if (!ParseSeconds(a, command.seconds))
      Reject(file_name, line_number, "bad wait, want a number of seconds");
  } else if (v == "key") {
    // RunNextCommands uses the key without testing it again, and relies on this check.
    if (!KeyFromName(a)) Reject(file_name, line_number, "unknown key name \"" + a + "\"");
  } else if (v == "screenshot" || v == "dump" || v == "sent") {
    if (a.empty()) Reject(file_name, line_number, v + " needs a file name");
  } else if (v == "quit") {
    if (!a.empty()) Reject(file_name, line_number, "quit takes no argument");
  } else if (v != "type" && v != "tnc" && v != "aux") {
    Reject(file_name, line_number, "unknown command \"" + v + "\"");
  }
  return LineKind::kCommand;
}

// Checks every line of a script, then rewinds it for playing; returns the
// settings of the run.
ScriptSetting CheckScript(std::istream& in, const std::string& file_name) {
  ScriptSetting setting{kDefaultStart, std::nullopt};
  std::string raw;
  ScriptCommand command;
  int line_number = 0;
  bool any_command = false;
  while (std::getline(in, raw)) {
    ++line_number;
    // Both passes go through ParseLine, so a mistake in the last line stops the run before the
    // first command is played.
    if (ParseLine(raw, line_number, file_name, any_command, command, setting) == LineKind::kCommand)
      any_command = true;
  }
  // Reading to the end left the stream failed, and a seek on a failed stream does nothing; the
  // state must be cleared first.
  in.clear();
  in.seekg(0);
  return setting;
}

}  // namespace

Script::Script(std::string file_name, std::unique_ptr<std::istream> source, ScriptSetting setting)
    : file_name_(std::move(file_name)), source_(std::move(source)), setting_(setting) {}
Script::Script(Script&&) noexcept = default;
Script& Script::operator=(Script&&) noexcept = default;
Script::~Script() = default;

bool Script::Next(ScriptCommand& command) {
  // The lines were checked before the run and the settings taken then.
  ScriptSetting setting = setting_;
  // A script that has been moved from has no source and simply reads as ended.
  while (source_ && std::getline(*source_, raw_)) {
    ++line_number_;
    // The order of settings was checked already, hence the plain false. Settings met again go into
    // the local copy, which is dropped, and the loop moves on to the next command.
    if (ParseLine(raw_, line_number_, file_name_, false, command, setting) == LineKind::kCommand) return true;
  }
  return false;
}

Script ParseScript(const std::string& text, const std::string& file_name) {
  auto in = std::make_unique<std::istringstream>(text);
  const ScriptSetting setting = CheckScript(*in, file_name);
  return Script(file_name, std::move(in), setting);
}

Script LoadScript(const std::string& path) {
  auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*in) throw ScriptError(path + ": cannot read the script");
  const ScriptSetting setting = CheckScript(*in, path);
  // CheckScript ends with a rewind. A path that opens but cannot seek, such as a pipe, fails there
  // and is refused here instead of playing as an empty script.
  if (!*in) throw ScriptError(path + ": cannot read the script");
  return Script(path, std::move(in), setting);
}

// Makes sent bytes readable: a carriage return shows as "\r" and starts a new line, code 3 shows
// as ^C (3 + 64 is 'C'), and 127 as ^?. Bytes from 128 up pass unchanged.
std::string ShowSent(const std::string& bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r\n";
    } else if (c < 32 || c == 127) {
      out += '^';
      out += static_cast<char>(c == 127 ? '?' : c + 64);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

ScriptDriver::ScriptDriver(Script script, std::function<std::string()> dump_text,
                           std::unique_ptr<Driver> window)
    : script_(std::move(script)), dump_text_(std::move(dump_text)), window_(std::move(window)) {
  // Without `digipeat` there is no TNC model, and tnc_model_ stays null; TncWritten and Heard test
  // for that.
  if (!script_.digipeat_delay_s()) return;
  digipeat_delay_s_ = *script_.digipeat_delay_s();
  TncModel::Hooks hooks;
  // The hooks hold `this`, so the driver must stay at one address while the model lives. Install
  // makes it on the heap for that.
  hooks.print = [this](std::string_view bytes) { tnc_->Feed(bytes); };
  hooks.transmit = [this](const std::string& monitor_line) {
    // Takes the text after the first colon. With no colon, npos + 1 wraps to 0 and the whole line
    // is used.
    const std::string echo = tnc_model_->DigipeatedLine(monitor_line.substr(monitor_line.find(':') + 1));
    // One fixed delay is added to a time that only grows, so the queue is in order of due time and
    // HearDueEchoes need look only at its front.
    if (!echo.empty()) echoes_.push_back({elapsed_s_ + digipeat_delay_s_, echo});
  };
  hooks.connected_send = [](const std::string&) {};
  hooks.log = [](const std::string&) {};
  tnc_model_ = std::make_unique<TncModel>(std::move(hooks));
}

void ScriptDriver::Install(Host& h, Script script, std::function<std::string()> dump_text,
                           std::unique_ptr<Driver> window) {
  // The start time must be read before the script is moved into the driver on the next line.
  h.clock = std::make_unique<Clock>(std::make_unique<VirtualTimeSource>(script.start()));
  auto driver = std::make_unique<ScriptDriver>(std::move(script), std::move(dump_text), std::move(window));
  // The ports share ownership of these two lines, so the lines outlast the closing of a port. The
  // driver itself is held by a bare pointer: a TNC port must not be written to once the driver is
  // gone.
  auto tnc = driver->tnc_;
  auto aux = driver->aux_;
  ScriptDriver* self = driver.get();  // the host keeps it for the whole run
  // The first port name opened is the TNC's line, the next the auxiliary
  // device's, whatever the names: the script has one line of each kind.
  // Reopening a name gives the same line.
  h.open_port = [tnc, aux, self, names = std::vector<std::string>()](
                    const std::string& name, int, int& error_number) mutable -> std::unique_ptr<SerialPort> {
    error_number = 0;
    // Opening "COM2:" and then "COM1:" makes COM2 the TNC and COM1 the auxiliary device. A third
    // name gets the auxiliary line as well.
    auto known = std::find(names.begin(), names.end(), name);
    if (known == names.end()) {
      names.push_back(name);
      // push_back may move the elements, so the position is taken afresh.
      known = names.end() - 1;
    }
    if (known != names.begin()) return std::make_unique<ScriptPort>(aux, nullptr);
    return std::make_unique<ScriptPort>(tnc, [self](std::string_view bytes) { self->TncWritten(bytes); });
  };
  // A scripted run reaches no network: every connection is refused, and a
  // link named in its configuration stays down.
  h.open_socket = [](const std::string&, int, int& error_number) -> std::unique_ptr<SerialPort> {
    error_number = serial_error::kDeviceUnavailable;
    return nullptr;
  };
  h.driver = std::move(driver);
}

void ScriptDriver::Advance(double seconds) {
  // The cast holds because Install gave the host a clock on a VirtualTimeSource; this driver needs
  // that clock. Time moves before the echoes are heard, so an echo is heard at the end of the step
  // in which it falls due.
  static_cast<VirtualTimeSource&>(host().clock->source()).Advance(seconds);
  elapsed_s_ += seconds;
  HearDueEchoes();
}

void ScriptDriver::TncWritten(std::string_view bytes) {
  if (tnc_model_) tnc_model_->Input(bytes);
}

void ScriptDriver::Heard(const std::string& line) {
  if (tnc_model_) {
    tnc_model_->Heard(line);
  } else {
    // Without a model the program reads the script's text directly. The argument carries no line
    // end, so the CR is added.
    tnc_->Feed(line);
    tnc_->Feed("\r");
  }
}

void ScriptDriver::HearDueEchoes() {
  while (!echoes_.empty() && echoes_.front().due_s <= elapsed_s_) {
    // Echoes are queued only by the model's hook, so the model exists here. The entry is removed
    // after use: a deque keeps its front valid even if the hook appends another echo during the
    // call.
    tnc_model_->Heard(echoes_.front().line);
    echoes_.pop_front();
  }
}

void ScriptDriver::Sleep(double seconds) {
  // Written this way round, the test refuses NaN as well as zero and negative times.
  if (!(seconds > 0)) return;
  if (window_) window_->Sleep(seconds);
  Advance(seconds);
  // The program's own delays count towards the script's wait: with 5 seconds left, a delay of 2
  // leaves 3, and a longer one ends the wait.
  wait_remaining_s_ = std::max(0.0, wait_remaining_s_ - seconds);
}

void ScriptDriver::Present() {
  if (window_) window_->Present();
}

void ScriptDriver::Idle(double max_wait_s) {
  // A zero wait lets the window handle its events without holding up the script; real time is
  // spent further down.
  if (window_) window_->Idle(0);
  Present();
  // Keys not yet read are the program's to take before the script goes on.
  if (host().keyboard.Available()) return;
  // A command that sets no wait leaves the remainder at 0, so the call then returns with the clock
  // unmoved and the program can react first.
  if (wait_remaining_s_ <= 0) RunNextCommands();
  if (wait_remaining_s_ > 0) {
    // With 0.3 left and max_wait_s 1 the step is 0.3, so a wait is not overrun; with 5 left and
    // max_wait_s 0 it is 0.01.
    const double step = std::min(wait_remaining_s_, std::max(max_wait_s, kMinimumStep_s));
    // Shown in a window, a script plays in real time so it can be watched.
    if (window_) window_->Sleep(step);
    Advance(step);
    wait_remaining_s_ -= step;
  }
}

void ScriptDriver::Fail(const ScriptCommand& command, const std::string& reason) const {
  Reject(script_.file_name(), command.line, reason);
}

void ScriptDriver::WriteFile(const ScriptCommand& command, const std::string& text) const {
  std::ofstream out(command.argument, std::ios::binary);
  out << text;
  if (!out) Fail(command, "cannot write " + command.argument);
}

// Plays what is left of the script but runs only the looks, so a `dump` placed after `quit`
// records the final state. Keys, waits and input left over are skipped.
void ScriptDriver::Ended() {
  while (script_.Next(command_)) {
    const ScriptCommand& c = command_;
    if (c.verb == "screenshot" || c.verb == "dump" || c.verb == "sent") RunLook(c);
  }
}

void ScriptDriver::RunLook(const ScriptCommand& c) {
  Host& h = host();
  if (c.verb == "screenshot") {
    if (!WritePng(h.ega, h.ega.Visible(), c.argument)) Fail(c, "cannot write " + c.argument);
  } else if (c.verb == "dump") {
    WriteFile(c, dump_text_());
  } else {
    WriteFile(c, ShowSent(tnc_->written()));
  }
}

void ScriptDriver::RunNextCommands() {
  Host& h = host();
  // Looks run on in the same pass and take no virtual time. The other commands return, giving the
  // program a pass to react before the next one.
  while (script_.Next(command_)) {
    const ScriptCommand& c = command_;
    if (c.verb == "screenshot" || c.verb == "dump" || c.verb == "sent") {
      RunLook(c);
    } else if (c.verb == "wait") {
      // "wait 0" leaves nothing to wait for but still ends this pass.
      wait_remaining_s_ = c.seconds;
      return;
    } else if (c.verb == "key") {
      h.keyboard.Push(*KeyFromName(c.argument));
      return;
    } else if (c.verb == "type") {
      for (const char ch : c.argument) h.keyboard.Push(Key(1, ch));
      return;
    } else if (c.verb == "tnc") {
      Heard(c.argument);
      return;
    } else if (c.verb == "aux") {
      aux_->Feed(c.argument);
      // Auxiliary lines end in CR LF, where a line from the TNC gets CR alone.
      aux_->Feed("\r\n");
      return;
    } else if (c.verb == "quit") {
      // Lines after `quit` stay unread for now; a later Idle goes on with them, and Ended takes
      // the rest.
      h.quit_requested = true;
      return;
    }
  }
  // Running out of commands ends the run just as `quit` does, so a script without one still
  // finishes.
  h.quit_requested = true;
}

}  // namespace zolt::platform

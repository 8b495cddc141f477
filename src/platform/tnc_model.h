// The simulated TNC: a TAPR-2 style command interpreter with its settings,
// converse mode and a connected state, fed the bytes the station writes and
// answering with the bytes a TNC would print. It knows nothing of
// pseudo-terminals, files or time; the TNC simulator (tools/tncsim) and a
// scripted run's digipeated TNC line (script.h) do the I/O around it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace zolt::platform {

class TncModel {
 public:
  // What the model hands back to the I/O loop.
  struct Hooks {
    std::function<void(std::string_view bytes)> print;        // to the station
    std::function<void(const std::string& monitor_line)> transmit;  // an unproto packet sent
    std::function<void(const std::string& text)> connected_send;  // a line to a connected station
    std::function<void(const std::string& note)> log;        // a setting changed, a connect ended
  };

  explicit TncModel(Hooks hooks);

  // Bytes the station wrote.
  void Input(std::string_view bytes);

  // A monitor line heard on the channel; printed while monitoring is on.
  // "*** CONNECTED to CALL" also puts the TNC into the connected state.
  void Heard(const std::string& line);

  bool command_mode() const { return command_mode_; }
  const std::string& my_call() const { return my_call_; }
  const std::string& connected_to() const { return connected_to_; }
  // The unproto line as "UN" shows it: "UNPROTO ZOLT VIA RELAY".
  std::string UnprotoLine() const;
  // The monitor line a digipeater produces when it repeats `text` sent by
  // this TNC: "MYCALL>ZOLT,RELAY*:text"; empty when the path has no digipeater.
  std::string DigipeatedLine(const std::string& text) const;
  // A setting by its full command name ("MONITOR", "BEACON"), as last given.
  std::string Setting(const std::string& name) const;

 private:
  void CommandByte(char c);
  void ConverseByte(char c);
  void Execute(const std::string& command_line);
  void Transmit(const std::string& text);
  void Prompt() { hooks_.print("cmd:"); }
  void Answer(const std::string& text);

  Hooks hooks_;
  bool command_mode_ = true;
  bool echo_ = false;
  bool monitor_ = true;
  int paclen_ = 128;
  std::string line_;
  std::string my_call_ = "NOCALL";
  std::string unproto_dest_ = "CQ";
  std::string unproto_via_;
  std::string connected_to_;
  std::map<std::string, std::string> settings_;
};

}  // namespace zolt::platform

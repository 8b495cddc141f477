// The text TNC that a KISS TNC or the internet feed stands in for. The
// station talks to every TNC the same way (Ctrl-C to command mode, commands,
// "conv", then one line per packet); this model takes those bytes and keeps
// what a text TNC would keep: MYCALL, the unproto destination and path, the
// TNC's own beacon text and period. It answers Ctrl-C and each command with
// the "cmd:" prompt, "UN" with the unproto line, and hands each converse
// line on as a packet. No command reaches the device behind it; those with
// a KISS meaning (TXDELAY, PERSIST, SLOTTIME, FULLDUP) come out as KISS
// parameters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zolt::link {

class TncEmulation {
 public:
  struct Hooks {
    std::function<void(const std::string& info)> packet;             // a line to send as one packet
    std::function<void(uint8_t command, uint8_t value)> parameter;  // a KISS parameter frame
  };

  explicit TncEmulation(Hooks hooks) : hooks_(std::move(hooks)) {}

  // Bytes the station wrote; returns what the TNC answers.
  std::string Take(std::string_view bytes);

  // The TNC's own beacon ("BT" text every "B E" tens of seconds), sent as a
  // packet when it is due at clock time now_s.
  void Tick(double now_s);

  const std::string& my_call() const { return my_call_; }
  const std::string& destination() const { return destination_; }
  const std::string& path() const { return path_; }
  bool command_mode() const { return command_mode_; }

 private:
  std::string Execute(std::string_view command_line);
  void SetUnproto(std::string_view value);
  void SendLine();

  Hooks hooks_;
  bool command_mode_ = true;
  std::string line_;
  std::string my_call_ = "NOCALL";
  std::string destination_ = "ZOLT";
  std::string path_;
  std::string beacon_text_;
  double beacon_every_s_ = 0;
  double next_beacon_s_ = -1;
  double now_s_ = 0;
};

}  // namespace zolt::link

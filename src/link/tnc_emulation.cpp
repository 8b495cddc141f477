// The text TNC stood in for; see tnc_emulation.h.
//
// Commands are matched as a TNC matches them, by the leading letters of the
// word ("UN" for UNPROTO, "B E 0" for BEACON EVERY 0); a KAM port prefix
// ("~" or "|") is skipped.
#include "link/tnc_emulation.h"

#include <algorithm>
#include <cstdlib>

#include "base/number.h"
#include "link/kiss.h"

namespace zolt::link {
namespace {

constexpr char kCtrlC = 3;
constexpr size_t kLongestCommand = 256;
// The TNC's beacon period is given in tens of seconds.
constexpr double kBeaconUnit_s = 10;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool Abbreviates(const std::string& word, std::string_view name, size_t shortest) {
  return word.size() >= shortest && word.size() <= name.size() && name.substr(0, word.size()) == word;
}

bool SaysOn(std::string_view value) {
  const std::string v = base::Upper(Trimmed(value));
  return v == "ON" || v == "1" || v == "YES";
}

uint8_t ByteValue(std::string_view value) {
  return static_cast<uint8_t>(std::clamp(std::atoi(std::string(value).c_str()), 0, 255));
}

}  // namespace

std::string TncEmulation::Take(std::string_view bytes) {
  std::string answers;
  for (const char c : bytes) {
    if (c == kCtrlC) {
      line_.clear();
      command_mode_ = true;
      answers += "\r\ncmd:";
    } else if (c == '\n') {
      continue;
    } else if (c == '\b' || c == 127) {
      if (!line_.empty()) line_.pop_back();
    } else if (c == '\r') {
      if (command_mode_) {
        const std::string command = std::move(line_);
        line_.clear();
        answers += Execute(command);
      } else {
        SendLine();
      }
    } else if (command_mode_) {
      if (line_.size() < kLongestCommand) line_ += c;
    } else {
      line_ += c;
      // A line as long as the longest packet goes out as a packet of its own.
      if (line_.size() >= static_cast<size_t>(kiss::kLongestInfo)) SendLine();
    }
  }
  return answers;
}

void TncEmulation::SendLine() {
  if (hooks_.packet) hooks_.packet(line_);
  line_.clear();
}

void TncEmulation::Tick(double now_s) {
  now_s_ = now_s;
  if (beacon_every_s_ <= 0 || beacon_text_.empty() || now_s < next_beacon_s_) return;
  next_beacon_s_ = now_s + beacon_every_s_;
  if (hooks_.packet) hooks_.packet(beacon_text_);
}

void TncEmulation::SetUnproto(std::string_view value) {
  const std::string upper = base::Upper(value);
  size_t via = upper.find(" VIA ");
  size_t skip = 5;
  if (via == std::string::npos) {
    via = upper.find(" V ");
    skip = 3;
  }
  destination_ = std::string(Trimmed(std::string_view(upper).substr(0, via)));
  path_ = via == std::string::npos ? "" : std::string(Trimmed(std::string_view(upper).substr(via + skip)));
  // "NONE" is the station's word for no digipeater at all.
  if (path_ == "NONE") path_.clear();
}

std::string TncEmulation::Execute(std::string_view command_line) {
  std::string_view text = Trimmed(command_line);
  if (!text.empty() && (text.front() == '~' || text.front() == '|')) text = Trimmed(text.substr(1));
  const size_t blank = text.find(' ');
  const std::string word = base::Upper(text.substr(0, blank));
  const std::string_view value = blank == std::string_view::npos ? "" : Trimmed(text.substr(blank + 1));
  std::string answer;
  if (word == "K" || Abbreviates(word, "CONVERSE", 4)) {
    command_mode_ = false;
    return "";
  } else if (Abbreviates(word, "UNPROTO", 2)) {
    if (value.empty()) {
      answer = "UNPROTO " + destination_ + (path_.empty() ? "" : " VIA " + path_) + "\r\n";
    } else {
      SetUnproto(value);
    }
  } else if (Abbreviates(word, "MYCALL", 2)) {
    if (value.empty()) {
      answer = "MYCALL " + my_call_ + "\r\n";
    } else {
      my_call_ = base::Upper(value);
    }
  } else if (Abbreviates(word, "BTEXT", 2)) {
    beacon_text_ = std::string(value);
  } else if (word == "B" || Abbreviates(word, "BEACON", 1)) {
    // "B E n": every n tens of seconds; 0 stops the beacon.
    const size_t number = value.find_first_of("0123456789");
    beacon_every_s_ = number == std::string_view::npos ? 0 : std::atof(std::string(value.substr(number)).c_str()) * kBeaconUnit_s;
    next_beacon_s_ = now_s_ + beacon_every_s_;
  } else if (Abbreviates(word, "TXDELAY", 2) && !value.empty()) {
    if (hooks_.parameter) hooks_.parameter(kiss::kTxDelay, ByteValue(value));
  } else if (Abbreviates(word, "PERSIST", 4) && !value.empty()) {
    if (hooks_.parameter) hooks_.parameter(kiss::kPersistence, ByteValue(value));
  } else if (Abbreviates(word, "SLOTTIME", 4) && !value.empty()) {
    if (hooks_.parameter) hooks_.parameter(kiss::kSlotTime, ByteValue(value));
  } else if (Abbreviates(word, "FULLDUP", 2) && !value.empty()) {
    if (hooks_.parameter) hooks_.parameter(kiss::kFullDuplex, SaysOn(value) ? 1 : 0);
  }
  return answer + "cmd:";
}

}  // namespace zolt::link

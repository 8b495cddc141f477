// The TAPR-2 style command interpreter of the simulated TNC; see tnc_model.h.
//
// Commands may be abbreviated as on a real TNC ("UN" for UNPROTO, "B E 0"
// for BEACON EVERY 0). Every command line ends with the prompt "cmd:" and
// no line end, as a TNC leaves it; an answer comes before it on its own
// line. Ctrl-C always brings the command prompt on a new line.
#include "platform/tnc_model.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <sstream>
#include <vector>

namespace zolt::platform {
namespace {

// Bytes written by the station go through Input, which hands each one to the command side or the
// converse side according to command_mode_. Both sides gather text in the shared line_. A carriage
// return in command mode has Execute parse the line, change settings and answer through the print
// hook; in converse mode it sends the line through Transmit. Heard brings in channel traffic and
// can set the connected state, which decides which hook Transmit uses.
constexpr char kCtrlC = 3;
constexpr size_t kLongestCommand = 256;

std::string Upper(std::string text) {
  // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
  // char above 127 can be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  // Blank-only text must leave here, since the length below relies on a non-blank being found.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct CommandName {
  const char* name;
  size_t shortest;  // letters needed to name it
};

// TAPR-2 commands with the AEA PK-232 and KAM names the station also sends.
// The first entry that the typed word abbreviates wins.
constexpr CommandName kCommands[] = {
    {"UNPROTO", 2},  {"MYCALL", 2},   {"MYALIAS", 3},  {"BTEXT", 2},    {"BEACON", 1},   {"BBSMSGS", 3},
    {"BKONDEL", 2},  {"CONVERSE", 4}, {"CONNECT", 1},  {"DIGIPEAT", 3}, {"DISCONNE", 1}, {"ECHO", 1},
    {"EXPERT", 3},   {"FLOW", 2},     {"MONITOR", 3},  {"MCOM", 4},     {"MCON", 4},     {"MRPT", 3},
    {"MSTAMP", 3},   {"MAXFRAME", 3}, {"SCREENLN", 3}, {"LFADD", 2},    {"AUTOLF", 2},   {"PACLEN", 4},
    {"NEWMODE", 3},  {"HEADERLN", 3}, {"AX25L2V2", 4}, {"TXDELAY", 2},  {"ALFDISP", 4},  {"ACRDISP", 4},
    {"ALFPACK", 4},  {"TRANS", 1},    {"RESTORE", 3},  {"RESET", 5},
};

// Returns the full name for a typed abbreviation, or an empty string when nothing fits. The
// minimum lengths settle shared beginnings: "C" and "CON" are too short for CONVERSE and fall
// through to CONNECT, while "CONV" gives CONVERSE.
std::string FullName(const std::string& word) {
  const std::string typed = Upper(word);
  if (typed == "K") return "CONVERSE";
  for (const CommandName& c : kCommands) {
    const std::string name = c.name;
    if (typed.size() >= c.shortest && typed.size() <= name.size() && name.compare(0, typed.size(), typed) == 0)
      return name;
  }
  return "";
}

bool SaysOff(const std::string& value) {
  const std::string v = Upper(Trim(value));
  return v == "OFF" || v == "0" || v == "NO";
}

std::vector<std::string> SplitDigis(const std::string& via) {
  std::vector<std::string> digis;
  std::stringstream list(via);
  std::string digi;
  while (std::getline(list, digi, ',')) {
    digi = Trim(digi);
    // Empty items are dropped, so "RELAY,,WIDE" gives two digipeaters.
    if (!digi.empty()) digis.push_back(digi);
  }
  return digis;
}

}  // namespace

TncModel::TncModel(Hooks hooks) : hooks_(std::move(hooks)) {}

void TncModel::Input(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == kCtrlC) {
      // A half-typed line is thrown away in either mode, so it can't run into the next command.
      line_.clear();
      command_mode_ = true;
      hooks_.print("\r\ncmd:");
      continue;
    }
    if (command_mode_) {
      CommandByte(c);
    } else {
      ConverseByte(c);
    }
  }
}

void TncModel::Heard(const std::string& line) {
  // A connect line is printed even with monitoring off, and the call after its 17-character prefix
  // becomes the connected station.
  if (line.rfind("*** CONNECTED to ", 0) == 0) {
    connected_to_ = Trim(line.substr(17));
    hooks_.print(line + "\r\n");
    return;
  }
  if (monitor_) hooks_.print(line + "\r\n");
}

void TncModel::CommandByte(char c) {
  // Line feeds are ignored, so CR LF ends a line just once.
  if (c == '\n') return;
  if (c == '\r') {
    if (echo_) hooks_.print("\r\n");
    const std::string command_line = line_;
    // Emptied before Execute runs, because the command may switch to converse mode, where line_
    // starts collecting text to send.
    line_.clear();
    Execute(command_line);
    return;
  }
  if (c == '\b' || c == 127) {
    if (!line_.empty()) line_.pop_back();
    if (echo_) hooks_.print("\\");
    return;
  }
  // Characters past the limit are dropped from the command, though still echoed.
  if (line_.size() < kLongestCommand) line_ += c;
  if (echo_) hooks_.print(std::string(1, c));
}

void TncModel::ConverseByte(char c) {
  if (c == '\n') return;
  if (echo_) hooks_.print(c == '\r' ? std::string("\r\n") : std::string(1, c));
  if (c == '\r') {
    Transmit(line_);
    line_.clear();
    return;
  }
  if (c == '\b' || c == 127) {
    if (!line_.empty()) line_.pop_back();
    return;
  }
  line_ += c;
  // A line as long as the packet length goes out as a packet of its own.
  if (static_cast<int>(line_.size()) >= paclen_) {
    Transmit(line_);
    line_.clear();
  }
}

void TncModel::Answer(const std::string& text) {
  hooks_.print(text + "\r\n");
  Prompt();
}

std::string TncModel::UnprotoLine() const {
  return "UNPROTO " + unproto_dest_ + (unproto_via_.empty() ? "" : " VIA " + unproto_via_);
}

std::string TncModel::DigipeatedLine(const std::string& text) const {
  const std::vector<std::string> digis = SplitDigis(unproto_via_);
  if (digis.empty()) return "";
  std::string line = my_call_ + ">" + unproto_dest_;
  // The first digipeater alone gets the "*": with path RELAY,WIDE the text "hi" becomes
  // "NOCALL>CQ,RELAY*,WIDE:hi".
  for (size_t i = 0; i < digis.size(); ++i) line += "," + digis[i] + (i == 0 ? "*" : "");
  return line + ":" + text;
}

std::string TncModel::Setting(const std::string& name) const {
  const auto found = settings_.find(name);
  return found == settings_.end() ? "" : found->second;
}

void TncModel::Transmit(const std::string& text) {
  // While connected the bare text goes out, without the call and path header of an unproto packet.
  if (!connected_to_.empty()) {
    hooks_.connected_send(text);
    return;
  }
  std::string line = my_call_ + ">" + unproto_dest_;
  for (const std::string& digi : SplitDigis(unproto_via_)) line += "," + digi;
  hooks_.transmit(line + ":" + text);
}

void TncModel::Execute(const std::string& command_line) {
  std::string text = Trim(command_line);
  // A KAM TNC takes a port prefix: "~" the HF port, "|" the VHF port.
  if (!text.empty() && (text[0] == '~' || text[0] == '|')) {
    settings_["PORT"] = text[0] == '~' ? "HF" : "VHF";
    text = Trim(text.substr(1));
    if (text.size() <= 1) {  // "~a": only the port selection
      Prompt();
      return;
    }
  }
  if (text.empty()) {
    Prompt();
    return;
  }
  const size_t blank = text.find(' ');
  const std::string word = text.substr(0, blank);
  const std::string value = blank == std::string::npos ? "" : Trim(text.substr(blank + 1));
  const std::string name = FullName(word);
  if (name.empty()) {
    Answer("?EH");
    return;
  }
  if (name == "CONVERSE" || name == "TRANS") {
    // No prompt follows here; Ctrl-C is what brings command mode back.
    command_mode_ = false;
    return;
  }
  if (name == "DISCONNE") {
    if (!connected_to_.empty()) {
      hooks_.print("*** DISCONNECTED\r\n");
      hooks_.log("disconnected from " + connected_to_);
      connected_to_.clear();
    }
    Prompt();
    return;
  }
  // A command without a value is a query. UNPROTO and MYCALL answer from their own fields, which
  // have defaults; the others show the value last given, or nothing after the name.
  if (value.empty()) {
    if (name == "UNPROTO") {
      Answer(UnprotoLine());
    } else if (name == "MYCALL") {
      Answer("MYCALL " + my_call_);
    } else {
      Answer(name + " " + Setting(name));
    }
    return;
  }
  settings_[name] = value;
  if (name == "UNPROTO") {
    // Upper keeps the length, so positions found in the copy also hold in value. For "zolt v
    // relay" the " V " is at 4, giving ZOLT and, from position 7, RELAY.
    const std::string upper = Upper(value);
    const size_t via = upper.find(" VIA ");
    const size_t v = upper.find(" V ");
    if (via != std::string::npos) {
      unproto_dest_ = Upper(Trim(value.substr(0, via)));
      unproto_via_ = Upper(Trim(value.substr(via + 5)));
    } else if (v != std::string::npos) {
      unproto_dest_ = Upper(Trim(value.substr(0, v)));
      unproto_via_ = Upper(Trim(value.substr(v + 3)));
    } else {
      unproto_dest_ = Upper(value);
      // A destination given without a path drops the earlier path.
      unproto_via_.clear();
    }
  } else if (name == "MYCALL") {
    my_call_ = Upper(value);
  } else if (name == "ECHO") {
    echo_ = !SaysOff(value);
  } else if (name == "MONITOR") {
    monitor_ = !SaysOff(value);
  } else if (name == "PACLEN") {
    // Text that is no number reads as 0 and is raised to 1, so a converse line always needs at
    // least one character before it is sent for its length.
    paclen_ = std::clamp(std::atoi(value.c_str()), 1, 256);
  }
  hooks_.log(name + " " + value);
  Prompt();
}

}  // namespace zolt::platform

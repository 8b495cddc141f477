// The simulated KISS TNC; see kiss_model.h.
#include "kiss_model.h"

#include <cstdlib>
#include <vector>

namespace zolt::tncsim {
namespace {

// The frame delimiter and the escape byte, then the codes that replace them after an escape, so a
// raw 0xC0 never appears inside an encoded frame.
const char kFend = '\xC0';
const char kFesc = '\xDB';
const char kTfend = '\xDC';
const char kTfesc = '\xDD';

// Indexed by command number; entry 0 is not looked up, because Frame takes command 0 as data.
const char* const kParameterNames[] = {"DATA", "TXDELAY", "PERSIST", "SLOTTIME", "TXTAIL", "FULLDUP", "HARDWARE"};

// "CALL-N" shifted into the 7 bytes of an address.
bool PutAddress(std::string call, bool last, bool high_bit, std::string& out) {
  int ssid = 0;
  const size_t dash = call.find('-');
  if (dash != std::string::npos) {
    ssid = std::atoi(call.c_str() + dash + 1);
    call.resize(dash);
  }
  if (call.empty() || call.size() > 6 || ssid < 0 || ssid > 15) return false;
  call.resize(6, ' ');
  for (const char c : call) out += static_cast<char>(c << 1);
  // For N0CALL-7 as the last address this byte is 0x60 | 14 | 1 = 0x6F, or 0xEF with the high bit.
  out += static_cast<char>((high_bit ? 0x80 : 0) | 0x60 | (ssid << 1) | (last ? 1 : 0));
  return true;
}

std::string GetAddress(std::string_view field) {
  std::string call;
  for (int i = 0; i < 6; ++i) {
    const char c = static_cast<char>(static_cast<unsigned char>(field[i]) >> 1);
    if (c != ' ') call += c;
  }
  const int ssid = (static_cast<unsigned char>(field[6]) >> 1) & 15;
  return ssid ? call + "-" + std::to_string(ssid) : call;
}

std::string Escaped(const std::string& bytes) {
  std::string out(1, kFend);
  for (const char c : bytes) {
    if (c == kFend) {
      out += kFesc;
      out += kTfend;
    } else if (c == kFesc) {
      out += kFesc;
      out += kTfesc;
    } else {
      out += c;
    }
  }
  return out + kFend;
}

}  // namespace

void KissModel::Input(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == kFend) {
      // A delimiter both ends and starts a frame, so back-to-back ones leave empty frames.
      // Skipping those lets Frame read byte 0 unchecked.
      if (!frame_.empty()) Frame(frame_);
      frame_.clear();
      in_escape_ = false;
    } else if (in_escape_) {
      frame_ += c == kTfend ? kFend : c == kTfesc ? kFesc : c;
      in_escape_ = false;
    } else if (c == kFesc) {
      in_escape_ = true;
    } else {
      frame_ += c;
    }
  }
}

void KissModel::Frame(const std::string& frame) {
  // The low four bits are the command; the upper four, the port, are ignored.
  const int command = static_cast<unsigned char>(frame[0]) & 0x0F;
  if (command != 0) {
    const std::string name = command < 7 ? kParameterNames[command] : "COMMAND " + std::to_string(command);
    hooks_.log(name + " " + (frame.size() > 1 ? std::to_string(static_cast<unsigned char>(frame[1])) : ""));
    return;
  }
  const std::string ax25 = frame.substr(1);
  // Characters are shifted left, so the first byte with bit 0 set ends the address field: index 13
  // when there are two addresses.
  size_t end = 0;
  while (end < ax25.size() && !(ax25[end] & 1)) ++end;
  // With end at 13, the control and protocol bytes sit at 14 and 15 and the text starts at 16. A
  // size of exactly 16 passes, so the text may be empty.
  if (end + 3 > ax25.size() || (end + 1) % 7 != 0 || ax25[end + 1] != 0x03 ||
      static_cast<unsigned char>(ax25[end + 2]) != 0xF0) {
    hooks_.log("bad frame of " + std::to_string(frame.size()) + " bytes");
    return;
  }
  std::string line = GetAddress(std::string_view(ax25).substr(7, 7)) + ">" + GetAddress(ax25);
  for (size_t at = 14; at + 7 <= end + 1; at += 7) line += "," + GetAddress(std::string_view(ax25).substr(at, 7));
  hooks_.transmit(line + ":" + ax25.substr(end + 3));
}

void KissModel::Heard(const std::string& line) {
  const size_t gt = line.find('>');
  const size_t colon = line.find(':');
  if (gt == std::string::npos || colon == std::string::npos || gt > colon) return;
  std::vector<std::string> calls;
  size_t start = gt + 1;
  calls.push_back(line.substr(0, gt));
  for (;;) {
    // A missing comma gives npos and a comma in the text lies past the colon; neither is below
    // colon, so both end the list.
    const size_t comma = line.find(',', start);
    const size_t stop = comma < colon ? comma : colon;
    calls.push_back(line.substr(start, stop - start));
    if (stop == colon) break;
    start = comma + 1;
  }
  // Destination first, then the source, then the digipeaters.
  std::swap(calls[0], calls[1]);
  // Zero means none repeated, since digipeaters start at index 2. A star on the second of three
  // sets the high bit on the first two.
  size_t last_repeated = 0;
  for (size_t i = 2; i < calls.size(); ++i)
    if (!calls[i].empty() && calls[i].back() == '*') last_repeated = i;
  std::string ax25;
  for (size_t i = 0; i < calls.size(); ++i) {
    std::string call = calls[i];
    if (!call.empty() && call.back() == '*') call.pop_back();
    const bool high_bit = i == 0 || (i >= 2 && i <= last_repeated);
    if (!PutAddress(call, i + 1 == calls.size(), high_bit, ax25)) return;
  }
  ax25 += '\x03';
  ax25 += '\xF0';
  ax25 += line.substr(colon + 1);
  // The leading zero is the KISS command byte for data on port 0.
  hooks_.print(Escaped(std::string(1, '\0') + ax25));
}

// "A>B,C,D:hi" gives "A>B,C*,D:hi". A first comma after the colon belongs to the text, so the
// result is empty.
std::string DigipeatedCopy(const std::string& line) {
  const size_t colon = line.find(':');
  const size_t first = line.find(',');
  if (first == std::string::npos || first > colon) return "";
  const size_t next = line.find_first_of(",:", first + 1);
  return line.substr(0, next) + "*" + line.substr(next);
}

}  // namespace zolt::tncsim

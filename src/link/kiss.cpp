// KISS framing and AX.25 UI frames; see kiss.h.
#include "link/kiss.h"

#include <algorithm>

namespace zolt::link::kiss {
namespace {

constexpr int kAddressLength = 7;
constexpr int kCallLength = 6;
constexpr uint8_t kEndBit = 0x01;
constexpr uint8_t kRepeatedBit = 0x80;  // H on a digipeater, C on destination and source
constexpr uint8_t kSsidReserved = 0x60;
// A frame longer than any UI frame (all addresses, control, PID, the
// longest information field, the command byte) is garbage.
constexpr size_t kLongestFrame = 1 + kAddressLength * (2 + kMostDigipeaters) + 2 + kLongestInfo;

bool IsCallCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// One 7-byte address as "CALL" or "CALL-SSID"; false for characters no
// callsign has (a blank only as padding at the end).
bool DecodeAddress(std::string_view field, std::string& call) {
  call.clear();
  bool padding = false;
  for (int i = 0; i < kCallLength; ++i) {
    const auto byte = static_cast<uint8_t>(field[i]);
    if (byte & kEndBit) return false;
    const char c = static_cast<char>(byte >> 1);
    if (c == ' ') {
      padding = true;
    } else if (padding || !IsCallCharacter(c)) {
      return false;
    } else {
      call += c;
    }
  }
  if (call.empty()) return false;
  const int ssid = (static_cast<uint8_t>(field[kCallLength]) >> 1) & 0x0F;
  if (ssid != 0) call += "-" + std::to_string(ssid);
  return true;
}

bool EncodeAddress(std::string_view call, uint8_t flags, std::string& out) {
  const size_t dash = call.find('-');
  const std::string_view base = call.substr(0, dash);
  int ssid = 0;
  if (dash != std::string_view::npos) {
    const std::string_view digits = call.substr(dash + 1);
    if (digits.empty() || digits.size() > 2) return false;
    for (const char d : digits) {
      if (d < '0' || d > '9') return false;
      ssid = ssid * 10 + (d - '0');
    }
    if (ssid > 15) return false;
  }
  if (base.empty() || base.size() > kCallLength) return false;
  for (int i = 0; i < kCallLength; ++i) {
    char c = i < static_cast<int>(base.size()) ? base[i] : ' ';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != ' ' && !IsCallCharacter(c)) return false;
    out += static_cast<char>(static_cast<uint8_t>(c) << 1);
  }
  out += static_cast<char>(kSsidReserved | (ssid << 1) | flags);
  return true;
}

// The information field on one line: a trailing line end goes, any other
// carriage return or line feed becomes a blank, as the line reader splits
// lines there.
std::string InfoText(std::string_view info) {
  while (!info.empty() && (info.back() == '\r' || info.back() == '\n')) info.remove_suffix(1);
  std::string text(info);
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

}  // namespace

std::string Frame(uint8_t command, std::string_view payload) {
  std::string out;
  out.reserve(payload.size() + 4);
  out += static_cast<char>(kFend);
  for (const char c : std::string(1, static_cast<char>(command)) + std::string(payload)) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == kFend) {
      out += static_cast<char>(kFesc);
      out += static_cast<char>(kTfend);
    } else if (byte == kFesc) {
      out += static_cast<char>(kFesc);
      out += static_cast<char>(kTfesc);
    } else {
      out += c;
    }
  }
  out += static_cast<char>(kFend);
  return out;
}

void Decoder::Take(std::string_view bytes, std::vector<std::string>& frames) {
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == kFend) {
      EndFrame(frames);
      continue;
    }
    if (broken_) continue;
    if (escaped_) {
      escaped_ = false;
      if (byte == kTfend) {
        frame_ += static_cast<char>(kFend);
      } else if (byte == kTfesc) {
        frame_ += static_cast<char>(kFesc);
      } else {
        broken_ = true;  // an escape of nothing
      }
    } else if (byte == kFesc) {
      escaped_ = true;
    } else {
      frame_ += c;
    }
    if (frame_.size() > kLongestFrame) broken_ = true;
  }
}

void Decoder::EndFrame(std::vector<std::string>& frames) {
  // FENDs in a row are idle fill between frames: no frame at all.
  const bool empty = frame_.empty() && !broken_ && !escaped_;
  if (!empty) {
    if (broken_ || escaped_ || (static_cast<uint8_t>(frame_[0]) & 0x0F) != kData) {
      ++dropped_;
    } else {
      frames.push_back(frame_.substr(1));
    }
  }
  frame_.clear();
  escaped_ = false;
  broken_ = false;
}

bool MonitorLine(std::string_view ax25, std::string& line) {
  // Addresses up to the one with its end bit, 7 bytes each.
  size_t end = 0;
  while (end < ax25.size() && !(static_cast<uint8_t>(ax25[end]) & kEndBit)) ++end;
  if (end >= ax25.size() || (end + 1) % kAddressLength != 0) return false;
  const int addresses = static_cast<int>((end + 1) / kAddressLength);
  if (addresses < 2 || addresses > 2 + kMostDigipeaters) return false;
  const size_t control = end + 1;
  if (ax25.size() < control + 2) return false;
  if ((static_cast<uint8_t>(ax25[control]) & ~0x10) != kControlUi) return false;  // P/F bit either way
  if (static_cast<uint8_t>(ax25[control + 1]) != kPidNoLayer3) return false;
  const std::string_view info = ax25.substr(control + 2);
  if (info.size() > kLongestInfo) return false;

  std::string calls[2 + kMostDigipeaters];
  int last_repeated = -1;
  for (int i = 0; i < addresses; ++i) {
    const std::string_view field = ax25.substr(static_cast<size_t>(i) * kAddressLength, kAddressLength);
    // The end bit may only close the last address.
    if (i < addresses - 1 && (static_cast<uint8_t>(field[kCallLength]) & kEndBit)) return false;
    if (!DecodeAddress(field, calls[i])) return false;
    if (i >= 2 && (static_cast<uint8_t>(field[kCallLength]) & kRepeatedBit)) last_repeated = i;
  }
  std::string text = calls[1] + ">" + calls[0];
  for (int i = 2; i < addresses; ++i) text += "," + calls[i] + (i == last_repeated ? "*" : "");
  line = text + ":" + InfoText(info);
  return true;
}

bool UiFrame(std::string_view source, std::string_view destination, std::string_view path, std::string_view info,
             std::string& ax25) {
  std::vector<std::string_view> digis;
  for (size_t start = 0; start < path.size();) {
    const size_t comma = std::min(path.find(',', start), path.size());
    std::string_view digi = path.substr(start, comma - start);
    while (!digi.empty() && digi.front() == ' ') digi.remove_prefix(1);
    while (!digi.empty() && digi.back() == ' ') digi.remove_suffix(1);
    if (!digi.empty()) digis.push_back(digi);
    start = comma + 1;
  }
  if (digis.size() > kMostDigipeaters) return false;
  std::string out;
  if (!EncodeAddress(destination, kRepeatedBit, out) || !EncodeAddress(source, 0, out)) return false;
  for (const std::string_view digi : digis)
    if (!EncodeAddress(digi, 0, out)) return false;
  out.back() = static_cast<char>(out.back() | kEndBit);
  out += static_cast<char>(kControlUi);
  out += static_cast<char>(kPidNoLayer3);
  out += info;
  ax25 = std::move(out);
  return true;
}

}  // namespace zolt::link::kiss

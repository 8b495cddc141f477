// The internet feed; see feed.h.
//
// State changes: FeedStatus (the server's last "#" line) is written here.
#include "link/feed.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/state.h"
#include "decode/receive.h"
#include "platform/host.h"

namespace zolt::link {
namespace {

// Longer lines are dropped whole (the receive routine would drop them too,
// as it drops long radio lines); memory stays bounded whatever comes.
constexpr size_t kLongestLine = 512;
constexpr size_t kMostWaiting = 1 << 20;

std::string Trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}

std::string RangeFilter() {
  const auto& s = station;
  char text[64];
  // The station keeps longitudes west-positive; the filter takes them east-positive.
  std::snprintf(text, sizeof text, "r/%.2f/%.2f/%d", s.view_lat, -s.view_long,
                static_cast<int>(std::lround(std::max(1.0f, s.view_range))));
  return text;
}

}  // namespace

int FeedPasscode(std::string_view callsign) {
  const std::string call = base::Upper(callsign.substr(0, callsign.find('-')));
  int hash = 0x73E2;
  for (size_t i = 0; i < call.size(); i += 2) {
    hash ^= static_cast<unsigned char>(call[i]) << 8;
    if (i + 1 < call.size()) hash ^= static_cast<unsigned char>(call[i + 1]);
  }
  return hash & 0x7FFF;
}

std::string FeedLogin() {
  const auto& s = station;
  const std::string filter = Trimmed(s.feed_filter).empty() ? RangeFilter() : Trimmed(s.feed_filter);
  const std::string passcode = Trimmed(s.feed_passcode).empty() ? kReceiveOnly : Trimmed(s.feed_passcode);
  return "user " + Trimmed(s.my_call) + " pass " + passcode + " vers ZOLT " + base::kVersion + " filter " + filter;
}

FeedPort::FeedPort(std::unique_ptr<ReconnectingStream> stream)
    : LinkPort(std::move(stream)), tnc_({[this](const std::string& info) { SendPacket(info); }, nullptr}) {
  stream_->on_open = [this](platform::SerialPort& port) {
    partial_.clear();
    overlong_ = false;
    port.Write(FeedLogin() + "\r\n");
  };
}

void FeedPort::SendPacket(const std::string& info) {
  const std::string passcode = Trimmed(station.feed_passcode);
  if (passcode.empty() || passcode == kReceiveOnly) return;
  platform::SerialPort* port = stream_->Get();
  if (!port) return;
  const std::string line = base::Upper(Trimmed(tnc_.my_call())) + ">" + tnc_.destination() + ",TCPIP*:" + info + "\r\n";
  if (!port->Write(line)) stream_->Drop();
}

void FeedPort::TakeLine(std::string line) {
  // Inside a line a carriage return would split it for the line reader.
  std::replace(line.begin(), line.end(), '\r', ' ');
  if (!line.empty() && line[0] == '#') {
    // A server note takes no road through reception: it is made text here,
    // as a received line is there.
    base::BlankControls(line);
    station.feed_status = line;
    decode::ShowStatus(2, line);
    return;
  }
  if (line.empty() || for_station_.size() + line.size() >= kMostWaiting) return;
  for_station_ += line;
  for_station_ += '\r';
}

void FeedPort::Pump() {
  for (const char c : TakeStream()) {
    if (c == '\n') {
      if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
      if (!overlong_) TakeLine(std::move(partial_));
      partial_.clear();
      overlong_ = false;
    } else if (partial_.size() < kLongestLine) {
      partial_ += c;
    } else {
      // The rest of an endless line is dropped with it.
      overlong_ = true;
    }
  }
}

bool FeedPort::Write(std::string_view data) {
  const bool up = stream_->Get() != nullptr;
  const std::string answers = tnc_.Take(data);
  if (up && answers_commands_ && for_station_.size() < kMostWaiting) for_station_ += answers;
  return true;
}

}  // namespace zolt::link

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
#include "base/time_of_day.h"
#include "platform/host.h"
#include "ui/station_rows.h"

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

constexpr double kKilometresPerMile = 1.609344;
constexpr double kMilesPerDegree = 69.05;
constexpr float kFilterEvery_s = 60;

// The range filter around the map centre, its distance in kilometres as
// the server reads it.
std::string RangeFilter() {
  const auto& s = station;
  char text[64];
  const long km = std::lround(std::max(1.0, s.view_range * kKilometresPerMile));
  // The station keeps longitudes west-positive; the filter takes them east-positive.
  std::snprintf(text, sizeof text, "r/%.2f/%.2f/%ld", s.view_lat, -s.view_long, km);
  return text;
}

// Miles between two map centres, near enough for a quarter of a range.
double MilesBetween(float lat_a, float long_a, float lat_b, float long_b) {
  constexpr double kRadiansPerDegree = 3.14159265358979 / 180;
  const double north = (lat_a - lat_b) * kMilesPerDegree;
  const double east = (long_a - long_b) * kMilesPerDegree * std::cos((lat_a + lat_b) / 2 * kRadiansPerDegree);
  return std::hypot(north, east);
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
    NoteFilteredView();
  };
}

void FeedPort::NoteFilteredView() {
  filtered_ = {station.view_lat, station.view_long, station.view_range};
}

// The range filter follows the map: once the centre has moved by more than a
// quarter of the range, or the range has changed, the server gets the new
// filter, at most once a minute. A filter of the user's own stays as it is.
void FeedPort::FollowView() {
  const auto& s = station;
  if (!Trimmed(s.feed_filter).empty()) return;
  const bool moved = MilesBetween(s.view_lat, s.view_long, filtered_.lat, filtered_.lon) > filtered_.range / 4;
  if (!moved && s.view_range == filtered_.range) return;
  if (filter_sent_ && base::SecondsSince(filter_sent_at_) < kFilterEvery_s) return;
  platform::SerialPort* port = stream_->Get();
  if (!port) return;
  if (!port->Write("#filter " + RangeFilter() + "\r\n")) {
    stream_->Drop();
    return;
  }
  NoteFilteredView();
  filter_sent_ = true;
  filter_sent_at_ = base::Now();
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
    ui::ShowStatus(2, line);
    return;
  }
  if (line.empty() || for_station_.size() + line.size() >= kMostWaiting) return;
  for_station_ += line;
  for_station_ += '\r';
}

void FeedPort::Pump() {
  FollowView();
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

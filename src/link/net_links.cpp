// Link names, the reconnecting connection and the opening of each link; see
// net_links.h.
#include "link/net_links.h"

#include <algorithm>
#include <cstdio>

#include "base/number.h"
#include "base/record.h"
#include "base/state.h"
#include "link/feed.h"
#include "link/gpsd_link.h"
#include "link/kiss_tnc.h"
#include "link/serial_link.h"
#include "platform/host.h"
#include "platform/socket.h"

namespace zolt::link {
namespace {

using platform::host;

constexpr double kFirstRetry_s = 1;
constexpr double kLongestRetry_s = 60;
// A connection that lasted this long was a good one: the next drop starts
// the waits from the first again.
constexpr double kStableConnection_s = 30;

constexpr std::string_view kKissSerial = "kiss:";
constexpr std::string_view kKissTcp = "kiss-tcp:";
constexpr std::string_view kGpsd = "gpsd:";
constexpr std::string_view kFeed = "feed:";

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

double Now() { return host().clock ? host().clock->NowSeconds() : 0; }

// "host:port" (or "host", or nothing for this machine) to a connection
// opener through the host's sockets.
ReconnectingStream::Opener TcpOpener(std::string_view address, int default_port, bool& valid) {
  std::string peer;
  int port = 0;
  valid = platform::SplitHostPort(address.empty() ? "localhost" : address, default_port, peer, port);
  return [peer, port](int& error_number) -> std::unique_ptr<platform::SerialPort> {
    if (!host().open_socket) {
      error_number = platform::socket_error::kRefused;
      return nullptr;
    }
    return host().open_socket(peer, port, error_number);
  };
}

// "DEVICE:BAUD" or "DEVICE" (then the TNC baud rate); a device name may hold
// colons of its own (/dev/serial/by-path names do), so only digits after the
// last one are a baud rate.
ReconnectingStream::Opener SerialOpener(std::string_view spec, int baud, bool& valid) {
  std::string device(spec);
  const size_t colon = spec.rfind(':');
  if (colon != std::string_view::npos && colon + 1 < spec.size() &&
      std::all_of(spec.begin() + static_cast<long>(colon) + 1, spec.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    device = std::string(spec.substr(0, colon));
    baud = static_cast<int>(base::Val(spec.substr(colon + 1)));
  }
  valid = !device.empty();
  return [device, baud](int& error_number) -> std::unique_ptr<platform::SerialPort> {
    if (!host().open_port) {
      error_number = platform::serial_error::kNotFound;
      return nullptr;
    }
    return host().open_port(device, baud, error_number);
  };
}

}  // namespace

bool IsLinkName(std::string_view name) {
  return StartsWith(name, kKissSerial) || StartsWith(name, kKissTcp) || StartsWith(name, kGpsd) ||
         StartsWith(name, kFeed);
}

std::unique_ptr<platform::SerialPort> OpenLink(const std::string& name, int baud, int& error_number) {
  error_number = platform::serial_error::kNone;
  auto& s = station;
  bool valid = false;
  std::unique_ptr<platform::SerialPort> port;
  if (StartsWith(name, kKissTcp)) {
    auto opener = TcpOpener(std::string_view(name).substr(kKissTcp.size()), kKissTcpPort, valid);
    if (valid)
      port = std::make_unique<KissTnc>(std::make_unique<ReconnectingStream>("KISS", name, opener, &s.tnc_link_state));
  } else if (StartsWith(name, kKissSerial)) {
    auto opener = SerialOpener(std::string_view(name).substr(kKissSerial.size()), baud, valid);
    if (valid)
      port = std::make_unique<KissTnc>(std::make_unique<ReconnectingStream>("KISS", name, opener, &s.tnc_link_state));
  } else if (StartsWith(name, kGpsd)) {
    auto opener = TcpOpener(std::string_view(name).substr(kGpsd.size()), kGpsdPort, valid);
    if (valid)
      port = std::make_unique<GpsdPort>(std::make_unique<ReconnectingStream>("gpsd", name, opener, &s.gps_link_state));
  } else if (StartsWith(name, kFeed)) {
    auto opener = TcpOpener(std::string_view(name).substr(kFeed.size()), kFeedPort, valid);
    if (valid)
      port = std::make_unique<FeedPort>(std::make_unique<ReconnectingStream>("feed", name, opener, &s.feed_link_state));
  }
  if (!port) error_number = platform::serial_error::kBadName;
  return port;
}

ReconnectingStream::ReconnectingStream(std::string label, std::string name, Opener open, std::string* state)
    : label_(std::move(label)), name_(std::move(name)), open_(std::move(open)), state_(state) {
  SetState("connecting", false);
}

platform::SerialPort* ReconnectingStream::Get() {
  if (stream_ && stream_->Lost()) Drop();
  if (stream_) return stream_.get();
  const double now = Now();
  if (now < retry_at_s_) return nullptr;
  int error_number = 0;
  stream_ = open_(error_number);
  if (!stream_) {
    retry_wait_s_ = std::clamp(retry_wait_s_ * 2, kFirstRetry_s, kLongestRetry_s);
    retry_at_s_ = now + retry_wait_s_;
    SetState("down, retry in " + std::to_string(static_cast<int>(retry_wait_s_)) + " s", true);
    return nullptr;
  }
  opened_at_s_ = now;
  ++connections_;
  SetState("up", true);
  if (on_open) on_open(*stream_);
  return stream_.get();
}

void ReconnectingStream::Drop() {
  if (!stream_) return;
  stream_.reset();
  const double now = Now();
  if (now - opened_at_s_ >= kStableConnection_s) retry_wait_s_ = 0;
  retry_wait_s_ = std::clamp(retry_wait_s_ * 2, kFirstRetry_s, kLongestRetry_s);
  retry_at_s_ = now + retry_wait_s_;
  SetState("lost, retry in " + std::to_string(static_cast<int>(retry_wait_s_)) + " s", true);
}

void ReconnectingStream::SetState(const std::string& text, bool show) {
  const std::string full = label_ + " " + name_ + " " + text;
  if (state_) {
    if (*state_ == full) return;
    *state_ = full;
  }
  if (!show) return;
  std::fprintf(stderr, "zolt: %s\n", full.c_str());
  const std::string field = " " + label_ + (up() ? " link up" : " link down");
  ShowStatusField(base::Fit(field, 21), up() ? platform::colour::kLightGreen : platform::colour::kLightRed);
}

}  // namespace zolt::link

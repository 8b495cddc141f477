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
#include "ui/prompt.h"

namespace zolt::link {
namespace {

using platform::host;

// The floor matters as well as the start: doubling a wait of 0 gives 0, and the clamp to this
// value turns that into 1 s.
constexpr double kFirstRetry_s = 1;
constexpr double kLongestRetry_s = 60;
// A connection that lasted this long was a good one: the next drop starts
// the waits from the first again.
constexpr double kStableConnection_s = 30;

// No prefix here begins another: "kiss-tcp:" has a '-' where "kiss:" has its colon, so the order
// in which they are tested does not matter.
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
  return [peer, port](std::string& failure) -> std::unique_ptr<platform::SerialPort> {
    int error_number = platform::socket_error::kRefused;
    auto stream = host().open_socket ? host().open_socket(peer, port, error_number) : nullptr;
    // A connection under way reports its own failure (FailureReason); only
    // an address that cannot even be tried fails here.
    if (!stream) failure = error_number == platform::socket_error::kBadAddress ? "unknown host" : "refused";
    return stream;
  };
}

// "DEVICE:BAUD" or "DEVICE" (then the TNC baud rate); a device name may hold
// colons of its own (/dev/serial/by-path names do), so only digits after the
// last one are a baud rate.
ReconnectingStream::Opener SerialOpener(std::string_view link, int baud, bool& valid) {
  std::string device(link);
  const size_t colon = link.rfind(':');
  if (colon != std::string_view::npos && colon + 1 < link.size() &&
      std::all_of(link.begin() + static_cast<long>(colon) + 1, link.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    device = std::string(link.substr(0, colon));
    baud = static_cast<int>(base::Val(link.substr(colon + 1)));
  }
  valid = !device.empty();
  return [device, baud](std::string& failure) -> std::unique_ptr<platform::SerialPort> {
    int error_number = platform::serial_error::kNotFound;
    auto stream = host().open_port ? host().open_port(device, baud, error_number) : nullptr;
    if (!stream) failure = OpenFailureReason(error_number);
    return stream;
  };
}

// The link of type Port over a reconnecting stream, when its name was valid.
template <typename Port>
std::unique_ptr<platform::SerialPort> MakeLink(bool valid, const char* label, const std::string& name,
                                               ReconnectingStream::Opener opener, std::string& state) {
  if (!valid) return nullptr;
  return std::make_unique<Port>(std::make_unique<ReconnectingStream>(label, name, std::move(opener), &state));
}

}  // namespace

LinkKind KindOfLink(std::string_view name) {
  if (StartsWith(name, kKissSerial)) return LinkKind::kKissSerial;
  if (StartsWith(name, kKissTcp)) return LinkKind::kKissTcp;
  if (StartsWith(name, kGpsd)) return LinkKind::kGpsd;
  if (StartsWith(name, kFeed)) return LinkKind::kFeed;
  return LinkKind::kNone;
}

bool IsKissLink(std::string_view name) {
  const LinkKind kind = KindOfLink(name);
  return kind == LinkKind::kKissSerial || kind == LinkKind::kKissTcp;
}

std::string FeedLinkName(std::string_view address) {
  if (KindOfLink(address) == LinkKind::kFeed) return std::string(address);
  return std::string(kFeed) + std::string(address);
}

bool IsLinkName(std::string_view name) { return KindOfLink(name) != LinkKind::kNone; }

std::unique_ptr<platform::SerialPort> OpenLink(const std::string& name, int baud, int& error_number) {
  auto& s = station;
  const std::string_view link(name);
  bool valid = false;
  std::unique_ptr<platform::SerialPort> port;
  if (StartsWith(name, kKissTcp)) {
    // The opener is made in a statement of its own because it sets `valid`, which MakeLink takes
    // by value; within one call the order of evaluating arguments is not fixed.
    auto opener = TcpOpener(link.substr(kKissTcp.size()), kKissTcpPort, valid);
    port = MakeLink<KissTnc>(valid, "KISS", name, std::move(opener), s.tnc_link_state);
  } else if (StartsWith(name, kKissSerial)) {
    auto opener = SerialOpener(link.substr(kKissSerial.size()), baud, valid);
    port = MakeLink<KissTnc>(valid, "KISS", name, std::move(opener), s.tnc_link_state);
  } else if (StartsWith(name, kGpsd)) {
    auto opener = TcpOpener(link.substr(kGpsd.size()), kGpsdPort, valid);
    port = MakeLink<GpsdPort>(valid, "gpsd", name, std::move(opener), s.gps_link_state);
  } else if (StartsWith(name, kFeed)) {
    auto opener = TcpOpener(link.substr(kFeed.size()), kFeedPort, valid);
    port = MakeLink<FeedPort>(valid, "feed", name, std::move(opener), s.feed_link_state);
  }
  // Only a malformed name is an error here; failed connections are met later, in Get.
  error_number = port ? platform::serial_error::kNone : platform::serial_error::kBadName;
  return port;
}

ReconnectingStream::ReconnectingStream(std::string label, std::string name, Opener open, std::string* state)
    : label_(std::move(label)), name_(std::move(name)), open_(std::move(open)), state_(state) {
  SetState("connecting", false);
}

platform::SerialPort* ReconnectingStream::Get() {
  if (!stream_ && !StartAttempt()) return nullptr;
  if (!connected_ && !FinishAttempt()) return nullptr;
  if (stream_->Lost()) {
    Drop();
    return nullptr;
  }
  return stream_.get();
}

bool ReconnectingStream::StartAttempt() {
  if (Now() < retry_at_s_) return false;
  stream_ = open_(failure_);
  if (stream_) return true;
  RetryLater("down");
  return false;
}

bool ReconnectingStream::FinishAttempt() {
  if (stream_->Connecting()) {
    SetState("connecting", false);
    return false;
  }
  if (stream_->Lost()) {
    failure_ = stream_->FailureReason();
    stream_.reset();
    RetryLater("down");
    return false;
  }
  connected_ = true;
  opened_at_s_ = Now();
  ++connections_;
  SetState("up", true);
  if (on_open) on_open(*stream_);
  return true;
}

void ReconnectingStream::AddWaits(platform::WaitList& list) {
  // What the link holds unread is its own; the stream reports only what
  // comes after it.
  if (stream_) {
    list.WatchReadable(stream_->WaitHandle(), stream_.get());
    if (stream_->HasUnsent()) list.WatchWritable(stream_->WaitHandle(), stream_.get());
    return;
  }
  list.LookWithin(retry_at_s_ - Now());
}

void ReconnectingStream::Drop() {
  if (!stream_) return;
  failure_ = stream_->FailureReason();
  stream_.reset();
  connected_ = false;
  if (Now() - opened_at_s_ >= kStableConnection_s) retry_wait_s_ = 0;
  RetryLater("lost");
}

void ReconnectingStream::RetryLater(const std::string& what) {
  retry_wait_s_ = std::clamp(retry_wait_s_ * 2, kFirstRetry_s, kLongestRetry_s);
  retry_at_s_ = Now() + retry_wait_s_;
  // An attempt that failed says why, and so does a connection given up by
  // the station (a peer that stopped reading); one the far end ended just
  // ends.
  const bool told = what == "down" || failure_ == platform::kStoppedReading;
  const std::string why = told && !failure_.empty() ? " (" + failure_ + ")" : "";
  SetState(what + why + ", retry in " + std::to_string(static_cast<int>(retry_wait_s_)) + " s", true);
}

int LinkPort::Available() {
  Pump();
  return static_cast<int>(for_station_.size());
}

std::string LinkPort::Read(int max_chars) {
  Pump();
  // A negative max_chars becomes 0 before the cast, which would otherwise make it a huge count.
  const size_t count = std::min(for_station_.size(), static_cast<size_t>(std::max(max_chars, 0)));
  std::string out = for_station_.substr(0, count);
  for_station_.erase(0, count);
  return out;
}

std::string LinkPort::TakeStream() {
  platform::SerialPort* port = stream_->Get();
  if (!port) return "";
  // A station that is behind leaves the stream in the kernel: the peer is
  // slowed, and what waits here stays bounded.
  if (for_station_.size() >= kMostPerPass) return "";
  std::string bytes = port->Read(static_cast<int>(kMostPerPass));
  if (port->Lost()) stream_->Drop();
  return bytes;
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
  ui::ShowStatusField(base::Fit(field, 21), up() ? platform::colour::kLightGreen : platform::colour::kLightRed);
}

}  // namespace zolt::link

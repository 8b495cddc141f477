// The links of today beside the serial TNC: their names as the user gives
// them ("kiss:/dev/ttyUSB0:9600", "kiss-tcp:host:8001", "gpsd:host:2947",
// "feed:host:14580"), the connection that comes back after it drops, and
// the opening of each link as a port the rest of the station uses like a
// serial line.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial.h"

namespace zolt::link {

// The customary ports.
constexpr int kKissTcpPort = 8001;
constexpr int kGpsdPort = 2947;
constexpr int kFeedPort = 14580;

// Whether a port name names one of these links rather than a serial port.
bool IsLinkName(std::string_view name);

// The kind of link a port name names, by its prefix; kNone for a serial
// port, "NONE" or anything else.
enum class LinkKind { kNone, kKissSerial, kKissTcp, kGpsd, kFeed };
LinkKind KindOfLink(std::string_view name);
// Either KISS link.
bool IsKissLink(std::string_view name);
// A feed's address as a link name: "feed:" put before it when missing.
std::string FeedLinkName(std::string_view address);

// Opens the link a name names as a port. A link that cannot connect yet is
// still returned: it connects when it can. Null with error_number set (see
// platform::serial_error) for a name that names no link properly.
std::unique_ptr<platform::SerialPort> OpenLink(const std::string& name, int baud, int& error_number);

// A connection (a TCP stream or a serial device) that is opened again after
// it drops or fails, after a wait that doubles from 1 s to 60 s while
// attempts keep failing or connections keep dropping quickly. Its state is
// kept in a text of the station (shown on the status screen) and each change
// is shown in the status field and on standard error.
class ReconnectingStream {
 public:
  // Opens the stream; null when it cannot, with the reason said in `failure`.
  using Opener = std::function<std::unique_ptr<platform::SerialPort>(std::string& failure)>;

  // `label` names the link in notices ("KISS", "gpsd", "feed"); `state`
  // is the station's text for it.
  ReconnectingStream(std::string label, std::string name, Opener open, std::string* state);

  // The stream while it is up; when it is down and the wait has passed, an
  // attempt to open it is started, and an attempt under way is moved on
  // (neither ever waits). Null until it is up. A stream found lost is
  // dropped.
  platform::SerialPort* Get();
  // The stream has failed (a refused write): it is opened again later.
  void Drop();
  bool up() const { return connected_; }
  // Why the last attempt failed or the last connection was lost ("refused",
  // "timed out", "unknown host", ...); empty before any failure.
  const std::string& failure() const { return failure_; }
  int WaitHandle() const { return stream_ ? stream_->WaitHandle() : -1; }
  // While up, the stream's descriptor (whatever the link holds unread);
  // while down, a look when the next attempt is due.
  void AddWaits(platform::WaitList& list);
  // Called with the new stream each time it has been opened.
  std::function<void(platform::SerialPort&)> on_open;
  // Connections made since the start.
  int connections() const { return connections_; }

 private:
  void SetState(const std::string& text, bool show);
  // A new attempt once the wait has passed; false when none could start.
  bool StartAttempt();
  // The attempt under way moved on; true once it has connected.
  bool FinishAttempt();
  // The state `what` ("down", "lost") and the next attempt after a longer wait.
  void RetryLater(const std::string& what);

  std::string label_;
  std::string name_;
  Opener open_;
  std::string* state_;
  std::unique_ptr<platform::SerialPort> stream_;
  // Whether stream_ has connected (it may still be connecting).
  bool connected_ = false;
  std::string failure_;
  double retry_at_s_ = 0;
  double retry_wait_s_ = 0;
  double opened_at_s_ = 0;
  int connections_ = 0;
};

// A link seen as a port: what the link makes of its stream (monitor lines,
// NMEA sentences, TNC answers) waits in `for_station_`; every look at the
// port first lets the link take what has come on its stream (Pump). A link
// has no modem lines; the register copy reads back what was written.
class LinkPort : public platform::SerialPort {
 public:
  explicit LinkPort(std::unique_ptr<ReconnectingStream> stream) : stream_(std::move(stream)) {}

  int Available() override;
  std::string Read(int max_chars) override;
  void SetModemControl(uint8_t value) override { mcr_ = value; }
  uint8_t ModemControl() const override { return mcr_; }
  int WaitHandle() const override { return stream_->WaitHandle(); }
  void AddWaits(platform::WaitList& list) override { stream_->AddWaits(list); }

 protected:
  virtual void Pump() = 0;
  // What has come on the stream since the last look, at most kMostPerPass
  // bytes, and nothing while that much waits for the station already ("" while
  // it is down); a stream found lost is dropped, to be opened again later.
  std::string TakeStream();

  std::unique_ptr<ReconnectingStream> stream_;
  std::string for_station_;

 private:
  uint8_t mcr_ = platform::kMcrDtr | platform::kMcrRts;
};

}  // namespace zolt::link

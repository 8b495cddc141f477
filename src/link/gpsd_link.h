// A GPS through gpsd, seen by the station as a GPS on a serial line: on each
// connection the watch request `?WATCH={"enable":true,"nmea":true}` is sent,
// and of what gpsd answers only the NMEA sentences come through (its JSON
// reports do not), each ended by CR LF, so that the auxiliary-device poll
// reads them at its usual interval. The connection comes back when gpsd
// restarts.
#pragma once

#include <memory>
#include <string>

#include "link/net_links.h"
#include "platform/serial.h"

namespace zolt::link {

inline constexpr char kGpsdWatch[] = "?WATCH={\"enable\":true,\"nmea\":true}\n";

class GpsdPort : public platform::SerialPort {
 public:
  explicit GpsdPort(std::unique_ptr<ReconnectingStream> stream);

  int Available() override;
  std::string Read(int max_chars) override;
  // Bytes for the receiver (DGPS corrections) have no way through gpsd.
  bool Write(std::string_view) override { return true; }
  void SetModemControl(uint8_t value) override { mcr_ = value; }
  uint8_t ModemControl() const override { return mcr_; }
  int WaitHandle() const override { return stream_->WaitHandle(); }

 private:
  void Pump();

  std::unique_ptr<ReconnectingStream> stream_;
  std::string partial_;
  std::string sentences_;
  uint8_t mcr_ = platform::kMcrDtr | platform::kMcrRts;
};

}  // namespace zolt::link

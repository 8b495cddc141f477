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

class GpsdPort : public LinkPort {
 public:
  explicit GpsdPort(std::unique_ptr<ReconnectingStream> stream);

  // Bytes for the receiver (DGPS corrections) have no way through gpsd.
  bool Write(std::string_view) override { return true; }

 private:
  void Pump() override;

  std::string partial_;
};

}  // namespace zolt::link

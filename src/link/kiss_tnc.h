// A KISS TNC (hardware on a serial line, or a software TNC over TCP) seen by
// the station as the text TNC it knows: received UI frames come out as
// monitor lines ended by a carriage return, and what the station writes is
// taken by the text-TNC model (tnc_emulation.h): each converse line goes out
// as a UI frame from MYCALL to the unproto destination through its path, the
// TNC's own beacon is sent on its schedule, and the KISS parameters go as
// parameter frames. The connection comes back when it drops.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "link/kiss.h"
#include "link/net_links.h"
#include "link/tnc_emulation.h"
#include "platform/serial.h"

namespace zolt::link {

class KissTnc : public LinkPort {
 public:
  explicit KissTnc(std::unique_ptr<ReconnectingStream> stream);

  // Always taken: while the link is down the bytes are lost, as they would
  // be to a TNC that is switched off, and the station runs on.
  bool Write(std::string_view data) override;

 private:
  // Reads what the TNC sent, turns whole frames into lines, sends a beacon
  // that is due.
  void Pump() override;
  void SendFrame(const std::string& frame);
  void SendPacket(const std::string& info);

  TncEmulation tnc_;
  kiss::Decoder decoder_;
  // Parameters set so far, sent again to a TNC that connects anew.
  std::map<uint8_t, uint8_t> parameters_;
};

}  // namespace zolt::link

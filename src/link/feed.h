// The internet feed of the packet network: a TCP connection to a feed
// server, logged in with "user CALL pass PASSCODE vers ZOLT 6.5 filter
// FILTER". The server's lines are monitor lines of the same form a TNC
// prints and come out ended by a carriage return; its own lines (starting
// with "#") are shown on the status row and not decoded. What the station
// writes is taken by the text-TNC model; with a passcode each converse line
// goes to the server as "CALL>ZOLT,TCPIP*:info", without one (-1) the link
// only receives. As the TNC port it answers like a text TNC; beside a radio
// TNC it only delivers the server's lines.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "link/net_links.h"
#include "link/tnc_emulation.h"
#include "platform/serial.h"

namespace zolt::link {

// The receive-only passcode.
inline constexpr char kReceiveOnly[] = "-1";

// The passcode feed servers expect for a callsign (its SSID ignored).
int FeedPasscode(std::string_view callsign);

// The login line (without its line end) from the station's settings: MyCall,
// FeedPasscode, and FeedFilter or, when that is empty, the range filter
// around the map centre ("r/lat/lon/km", longitude east-positive, the range
// in kilometres). That range filter follows the map as it moves ("#filter").
std::string FeedLogin();

class FeedPort : public LinkPort {
 public:
  explicit FeedPort(std::unique_ptr<ReconnectingStream> stream);

  bool Write(std::string_view data) override;

  // Beside a radio TNC the feed gives no TNC answers of its own.
  void set_answers_commands(bool answers) { answers_commands_ = answers; }

 private:
  void Pump() override;
  void TakeLine(std::string line);
  void SendPacket(const std::string& info);
  void NoteFilteredView();
  void FollowView();

  // The map view the server's range filter was last given for.
  struct View {
    float lat = 0, lon = 0, range = 0;
  };
  View filtered_;
  bool filter_sent_ = false;
  float filter_sent_at_ = 0;
  TncEmulation tnc_;
  std::string partial_;
  bool overlong_ = false;
  bool answers_commands_ = true;
};

}  // namespace zolt::link

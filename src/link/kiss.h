// KISS framing and AX.25 UI frames: the byte stream of a KISS TNC split into
// frames (FEND 0xC0 between frames, FESC 0xDB escaping with TFEND 0xDC and
// TFESC 0xDD), a received UI frame turned into the monitor line a text TNC
// prints, and an own line turned into the UI frame a text TNC would send.
//
// Frames are radio input: any bytes. A frame that is no well-formed UI frame
// (cut short, an address field of a wrong length or without its end bit,
// bad callsign characters, a control or PID other than UI, an information
// field longer than AX.25 allows, a stray escape) is dropped and counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolt::link::kiss {

constexpr uint8_t kFend = 0xC0;
constexpr uint8_t kFesc = 0xDB;
constexpr uint8_t kTfend = 0xDC;
constexpr uint8_t kTfesc = 0xDD;

// Command byte: low nibble the command, high nibble the TNC port.
constexpr uint8_t kData = 0x00;
constexpr uint8_t kTxDelay = 0x01;
constexpr uint8_t kPersistence = 0x02;
constexpr uint8_t kSlotTime = 0x03;
constexpr uint8_t kFullDuplex = 0x05;

constexpr uint8_t kControlUi = 0x03;
constexpr uint8_t kPidNoLayer3 = 0xF0;
// Digipeaters an AX.25 address field can carry.
constexpr int kMostDigipeaters = 8;
// The longest information field (AX.25 N1).
constexpr int kLongestInfo = 256;

// One frame on the wire: FEND, the escaped command byte and payload, FEND.
std::string Frame(uint8_t command, std::string_view payload);

// Splits a byte stream into frames as the bytes arrive; a frame may come in
// any number of pieces, and one piece may hold many frames.
class Decoder {
 public:
  // Takes the bytes; returns the payloads of the data frames completed by
  // them (command byte removed, from any TNC port).
  void Take(std::string_view bytes, std::vector<std::string>& frames);

  // Frames dropped: stray escapes, over-long frames, or frames that are not
  // data frames for the station.
  long dropped() const { return dropped_; }
  void CountDropped() { ++dropped_; }

 private:
  void EndFrame(std::vector<std::string>& frames);

  std::string frame_;
  bool escaped_ = false;
  bool broken_ = false;
  long dropped_ = 0;
};

// A received AX.25 frame as a monitor line: "SRC>DEST,DIGI1,DIGI2*:info",
// the "*" after the last digipeater whose has-been-repeated bit is set.
// Returns false (line untouched) when the frame is no well-formed UI frame.
bool MonitorLine(std::string_view ax25, std::string& line);

// The UI frame (control 0x03, PID 0xF0) from `source` to `destination`
// through the comma-separated `path` carrying `info`. Callsigns are "CALL"
// or "CALL-SSID" (SSID 0-15). Returns false when a callsign cannot be
// encoded or the path has more than 8 digipeaters.
bool UiFrame(std::string_view source, std::string_view destination, std::string_view path, std::string_view info,
             std::string& ax25);

}  // namespace zolt::link::kiss

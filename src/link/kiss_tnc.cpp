// The KISS TNC behind the text-TNC model; see kiss_tnc.h.
//
// State changes: the station's KISS counters (frames heard, frames dropped)
// are written here and nowhere else.
#include "link/kiss_tnc.h"

#include <vector>

#include "base/state.h"
#include "platform/host.h"

namespace zolt::link {
namespace {

// The TNC port of every frame sent (the high nibble of the command byte).
constexpr uint8_t kTncPort = 0;
// Lines waiting for the station beyond this are dropped: a station that
// stopped reading (a prompt waits) must not make memory grow without end.
constexpr size_t kMostWaiting = 1 << 20;

double Now() { return platform::host().clock ? platform::host().clock->NowSeconds() : 0; }

}  // namespace

KissTnc::KissTnc(std::unique_ptr<ReconnectingStream> stream)
    : LinkPort(std::move(stream)),
      tnc_({[this](const std::string& info) { SendPacket(info); },
            [this](uint8_t command, uint8_t value) {
              parameters_[command] = value;
              SendFrame(kiss::Frame(static_cast<uint8_t>(kTncPort << 4 | command), std::string(1, static_cast<char>(value))));
            }}) {
  stream_->on_open = [this](platform::SerialPort& port) {
    for (const auto& [command, value] : parameters_)
      port.Write(kiss::Frame(static_cast<uint8_t>(kTncPort << 4 | command), std::string(1, static_cast<char>(value))));
  };
}

void KissTnc::SendFrame(const std::string& frame) {
  platform::SerialPort* port = stream_->Get();
  if (port && !port->Write(frame)) stream_->Drop();
}

void KissTnc::SendPacket(const std::string& info) {
  std::string ax25;
  // A callsign no AX.25 address can carry sends nothing; it counts as dropped.
  if (!kiss::UiFrame(tnc_.my_call(), tnc_.destination(), tnc_.path(), info, ax25)) {
    decoder_.CountDropped();
    station.kiss_frames_dropped = static_cast<float>(decoder_.dropped());
    return;
  }
  SendFrame(kiss::Frame(static_cast<uint8_t>(kTncPort << 4 | kiss::kData), ax25));
}

void KissTnc::Pump() {
  tnc_.Tick(Now());
  std::vector<std::string> frames;
  decoder_.Take(TakeStream(), frames);
  for (const std::string& frame : frames) {
    std::string line;
    if (!kiss::MonitorLine(frame, line)) {
      decoder_.CountDropped();
      continue;
    }
    ++station.kiss_frames_heard;
    if (for_station_.size() + line.size() < kMostWaiting) for_station_ += line + "\r";
  }
  station.kiss_frames_dropped = static_cast<float>(decoder_.dropped());
}

bool KissTnc::Write(std::string_view data) {
  // The model answers only while the TNC is there: a link that is down looks
  // like a TNC that does not answer.
  const bool up = stream_->Get() != nullptr;
  const std::string answers = tnc_.Take(data);
  if (up && for_station_.size() < kMostWaiting) for_station_ += answers;
  return true;
}

}  // namespace zolt::link

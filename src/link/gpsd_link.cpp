// gpsd as the station's GPS; see gpsd_link.h.
#include "link/gpsd_link.h"

#include <algorithm>

namespace zolt::link {
namespace {

// gpsd's reports can be long (a sky view); no line of interest is longer.
constexpr size_t kLongestLine = 4096;
// Sentences waiting beyond this are dropped, oldest first, as a serial
// receive buffer would lose them.
constexpr size_t kMostWaiting = 1 << 16;

}  // namespace

GpsdPort::GpsdPort(std::unique_ptr<ReconnectingStream> stream) : stream_(std::move(stream)) {
  stream_->on_open = [this](platform::SerialPort& port) {
    partial_.clear();
    port.Write(kGpsdWatch);
  };
}

void GpsdPort::Pump() {
  platform::SerialPort* port = stream_->Get();
  if (!port) return;
  while (port->Available() > 0) {
    partial_ += port->Read(port->Available());
    for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
      std::string line = partial_.substr(0, end);
      partial_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && (line[0] == '$' || line[0] == '!')) sentences_ += line + "\r\n";
    }
    if (partial_.size() > kLongestLine) partial_.clear();
  }
  if (sentences_.size() > kMostWaiting) sentences_.erase(0, sentences_.size() - kMostWaiting);
  if (port->Lost()) stream_->Drop();
}

int GpsdPort::Available() {
  Pump();
  return static_cast<int>(sentences_.size());
}

std::string GpsdPort::Read(int max_chars) {
  Pump();
  const size_t count = std::min(sentences_.size(), static_cast<size_t>(std::max(max_chars, 0)));
  std::string out = sentences_.substr(0, count);
  sentences_.erase(0, count);
  return out;
}

}  // namespace zolt::link

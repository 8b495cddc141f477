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

GpsdPort::GpsdPort(std::unique_ptr<ReconnectingStream> stream) : LinkPort(std::move(stream)) {
  stream_->on_open = [this](platform::SerialPort& port) {
    partial_.clear();
    port.Write(kGpsdWatch);
  };
}

void GpsdPort::Pump() {
  partial_ += TakeStream();
  for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
    std::string line = partial_.substr(0, end);
    partial_.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && (line[0] == '$' || line[0] == '!')) for_station_ += line + "\r\n";
  }
  if (partial_.size() > kLongestLine) partial_.clear();
  if (for_station_.size() > kMostWaiting) for_station_.erase(0, for_station_.size() - kMostWaiting);
}

}  // namespace zolt::link

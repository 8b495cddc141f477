// gpsd as the station's GPS; see gpsd_link.h.
#include "link/gpsd_link.h"

#include <string>
#include <string_view>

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
  // The lines are taken from a moving start and the rest moved down once,
  // so a burst costs time in proportion to its length.
  size_t start = 0;
  for (size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string_view line(partial_.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && (line[0] == '$' || line[0] == '!')) {
      for_station_ += line;
      for_station_ += "\r\n";
    }
  }
  partial_.erase(0, start);
  if (partial_.size() > kLongestLine) partial_.clear();
  if (for_station_.size() > kMostWaiting) for_station_.erase(0, for_station_.size() - kMostWaiting);
}

}  // namespace zolt::link

// What one wait between main-loop passes watches, gathered from the ports
// and links: the descriptors to wake on (to read, or to write for a port
// whose written bytes wait to go) and the soonest time one of them wants a
// look without any input (a reconnection falling due). A wait sleeps until one of the
// descriptors is ready or that time comes, and no sooner.
#pragma once

#include <algorithm>
#include <limits>
#include <vector>

namespace zolt::platform {

class SerialPort;

// Characters a port holds unread (a partial line, a GPS between its reads)
// are looked at again this soon, where watching the port would make the
// wait a spin.
constexpr double kUnreadLookAgain_s = 0.25;

class WaitList {
 public:
  struct Watch {
    int fd;
    bool writable;      // wake when it can be written (kept bytes can go)
    SerialPort* owner;  // null for a descriptor of the driver (the display)
  };

  void WatchReadable(int fd, SerialPort* owner) {
    if (fd >= 0) watches_.push_back({fd, false, owner});
  }
  void WatchWritable(int fd, SerialPort* owner) {
    if (fd >= 0) watches_.push_back({fd, true, owner});
  }
  // Something wants a look within `seconds` even without input.
  void LookWithin(double seconds) { look_within_s_ = std::min(look_within_s_, std::max(0.0, seconds)); }

  const std::vector<Watch>& watches() const { return watches_; }
  double look_within_s() const { return look_within_s_; }

 private:
  std::vector<Watch> watches_;
  double look_within_s_ = std::numeric_limits<double>::infinity();
};

}  // namespace zolt::platform

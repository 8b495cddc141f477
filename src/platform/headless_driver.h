// The driver of a plain headless run: real ports, the real clock, no window.
// Between passes it sleeps on the ports, so an idle station uses no CPU.
#pragma once

#include "platform/host.h"

namespace zolt::platform {

class HeadlessDriver : public Driver {
 public:
  // Returns at once when a key waits or quit was requested; otherwise waits
  // on the host's ports for up to max_wait_s, returning when data arrives.
  void Idle(double max_wait_s) override;
  // A plain real-time delay.
  void Sleep(double seconds) override;
  bool TakesKeys() const override { return false; }
};

}  // namespace zolt::platform

// The plain headless driver: poll() on the ports, nanosleep for delays.
#include "platform/headless_driver.h"

#include "platform/poll_wait.h"

namespace zolt::platform {

void HeadlessDriver::Idle(double max_wait_s) {
  Host& h = host();
  if (h.keyboard.Available() || h.quit_requested) return;
  WaitForHostPorts(max_wait_s);
}

void HeadlessDriver::Sleep(double seconds) { SleepFor(seconds); }

}  // namespace zolt::platform

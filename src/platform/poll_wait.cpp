// Waiting on the serial ports with poll(), and plain real-time sleeps.
#include "platform/poll_wait.h"

#include <poll.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/host.h"

namespace zolt::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

double SecondsUntil(SteadyClock::time_point deadline) {
  return std::chrono::duration<double>(deadline - SteadyClock::now()).count();
}

SteadyClock::time_point DeadlineAfter(double seconds) {
  return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                  std::chrono::duration<double>(std::max(0.0, seconds)));
}

// Milliseconds for poll(), rounded up so a short wait does not become 0.
int PollMilliseconds(double seconds) { return static_cast<int>(std::min(std::ceil(seconds * 1000.0), 1e9)); }


}  // namespace

void SleepFor(double seconds) {
  const auto deadline = DeadlineAfter(seconds);
  for (double left_s = SecondsUntil(deadline); left_s > 0; left_s = SecondsUntil(deadline)) {
    timespec pause{static_cast<time_t>(left_s), static_cast<long>((left_s - std::floor(left_s)) * 1e9)};
    nanosleep(&pause, nullptr);
  }
}

WaitList GatherWaits(std::span<SerialPort* const> ports) {
  WaitList list;
  for (SerialPort* port : ports)
    if (port) port->AddWaits(list);
  return list;
}

WaitOutcome WaitForPortsOrHandle(std::span<SerialPort* const> ports, int wake_fd, double timeout_s) {
  WaitList list = GatherWaits(ports);
  list.WatchReadable(wake_fd, nullptr);
  return WaitForList(list, std::min(timeout_s, list.look_within_s()));
}

WaitOutcome WaitForList(const WaitList& list, double timeout_s) {
  std::vector<pollfd> fds;
  std::vector<WaitList::Watch> owners;  // parallel to fds
  for (const WaitList::Watch& watch : list.watches()) {
    fds.push_back(pollfd{watch.fd, static_cast<short>(watch.writable ? POLLOUT : POLLIN), 0});
    owners.push_back(watch);
  }
  // With no descriptor left, poll() is a sleep that a signal can still end.
  const auto deadline = DeadlineAfter(timeout_s);
  for (double left_s = SecondsUntil(deadline); left_s > 0; left_s = SecondsUntil(deadline)) {
    const int ready = poll(fds.data(), fds.size(), PollMilliseconds(left_s));
    if (ready < 0) {
      if (errno == EINTR && !host().quit_requested) continue;
      return WaitOutcome::kTimedOut;
    }
    for (std::size_t i = fds.size(); i-- > 0;) {
      const short events = fds[i].revents;
      if (events == 0) continue;
      SerialPort* const owner = owners[i].owner;
      // A port that can take its kept bytes now sends them at the next look.
      if (owner && owners[i].writable) return WaitOutcome::kPortData;
      if (owner && owner->Available() > 0) return WaitOutcome::kPortData;
      if (!owner && (events & POLLIN)) return WaitOutcome::kWakeHandle;
      // Ready but nothing to read: hung up or in error; stop watching it.
      fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i));
      owners.erase(owners.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return WaitOutcome::kTimedOut;
}

bool WaitForPortData(std::span<SerialPort* const> ports, double timeout_s) {
  return WaitForPortsOrHandle(ports, -1, timeout_s) == WaitOutcome::kPortData;
}

bool WaitForHostPorts(double timeout_s) {
  Host& h = host();
  SerialPort* const ports[] = {h.tnc_port.get(), h.aux_port.get(), h.feed_port.get()};
  return WaitForPortData(ports, timeout_s);
}

}  // namespace zolt::platform

// Waiting in tests that run on real time. On a busy machine (every test
// binary at once, a sanitizer build beside it) a pseudo-terminal's
// hand-over, a child process's start or a socket's answer can take seconds,
// so such a test waits until what it expects holds, within a patience far
// beyond any time it should take, and checks it only then.
#pragma once

#include <chrono>
#include <thread>

namespace zolt::testing {

// Only a hang, never a slow machine, runs out of this.
constexpr double kPatience_s = 20;
// A wait that must run out keeps its bound below exactly and may take this
// much longer: upper bounds catch hangs, not slowness.
constexpr double kHangMargin_s = 5;
// A wait that something should end early is given kLongWait_s, and must
// end before kEarlyBound_s: far beyond a busy machine's delay, far below
// the full wait.
constexpr double kLongWait_s = 30;
constexpr double kEarlyBound_s = 10;

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Looks at `done` every few milliseconds until it holds or `patience_s`
// have passed; whether it holds.
template <typename Done>
bool WaitUntil(Done done, double patience_s = kPatience_s) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (SecondsSince(start) > patience_s) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace zolt::testing

// Waiting on serial ports: early return when data arrives, the full time
// otherwise, and no spin on a descriptor that hung up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/headless_driver.h"
#include "platform/poll_wait.h"
#include "real_time.h"

namespace zolt::platform {
namespace {

// A port reading a file descriptor (a pipe or a pseudo-terminal master).
class FdPort : public SerialPort {
 public:
  // The descriptor is only borrowed: the port does not close it, so the test must.
  explicit FdPort(int fd) : fd_(fd) {}
  int Available() override {
    int n = 0;
    // A failed query counts as no data waiting.
    return ioctl(fd_, FIONREAD, &n) == 0 ? n : 0;
  }
  std::string Read(int max_chars) override {
    std::string s(max_chars, '\0');
    const ssize_t n = read(fd_, s.data(), s.size());
    // read returns 0 at the end and -1 on failure; both become an empty string.
    s.resize(n > 0 ? n : 0);
    return s;
  }
  bool Write(std::string_view) override { return true; }
  void SetModemControl(uint8_t) override {}
  uint8_t ModemControl() const override { return 0; }
  int WaitHandle() const override { return fd_; }

 private:
  int fd_;
};

using testing::kEarlyBound_s;
using testing::kHangMargin_s;
using testing::kLongWait_s;
using testing::SecondsSince;

struct Pipe {
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  void CloseWriteEnd() {
    close(fds[1]);
    // Marks the end as closed, so the destructor does not close the same number again after it may
    // have been given to another file.
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

TEST(PollWait, ReturnsEarlyWhenAPipeBecomesReadable) {
  Pipe p;
  FdPort port(p.fds[0]);
  // An empty slot must be skipped, so callers can pass ports that are not set up.
  SerialPort* ports[] = {nullptr, &port};
  std::thread writer([&] {
    // The delay lets the wait start first, so it is ended by arriving data and not by data already
    // there.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(write(p.fds[1], "x", 1), 1);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitForPortData(ports, kLongWait_s));
  writer.join();
  const double waited_s = SecondsSince(start);
  // A little under the writer's 50 ms to allow for timer error, yet enough to show that the wait
  // did not return before the data came.
  EXPECT_GE(waited_s, 0.04);
  EXPECT_LT(waited_s, kEarlyBound_s);
  // Data left unread does not end the next wait (that would be a spin);
  // only new data does.
  const auto again = std::chrono::steady_clock::now();
  // The "x" is still in the pipe, since nothing has read it.
  EXPECT_FALSE(WaitForPortData(ports, 0.2));
  EXPECT_GE(SecondsSince(again), 0.15);
}

TEST(PollWait, ReturnsEarlyWhenAPseudoTerminalReceives) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  FdPort port(master);
  SerialPort* ports[] = {&port};
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(write(slave, "line\r", 5), 5);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitForPortData(ports, kLongWait_s));
  writer.join();
  EXPECT_LT(SecondsSince(start), kEarlyBound_s);
  close(slave);
  close(master);
}

TEST(PollWait, TimesOutWhenNothingArrives) {
  Pipe p;
  FdPort port(p.fds[0]);
  MemorySerialPort memory;
  // Mixes a port that has a descriptor with one kept in memory, so the timeout must hold for both
  // in one wait.
  SerialPort* ports[] = {&port, &memory};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitForPortData(ports, 0.15));
  EXPECT_GE(SecondsSince(start), 0.14);
  EXPECT_LT(SecondsSince(start), 0.15 + kHangMargin_s);
}

TEST(PollWait, DataLeftUnreadOnAMemoryPortDoesNotEndTheWait) {
  // A partial line waits for the rest of it: waking on it would be a spin.
  MemorySerialPort memory;
  memory.Feed("$GPGGA");
  SerialPort* ports[] = {&memory};
  // std::clock counts processor time, not elapsed time. A loop that spins for 0.3 s would pass the
  // elapsed check but use far more than the 0.1 s allowed below.
  const std::clock_t cpu_before = std::clock();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitForPortData(ports, 0.3));
  EXPECT_GE(SecondsSince(start), 0.25);
  EXPECT_LT(static_cast<double>(std::clock() - cpu_before) / CLOCKS_PER_SEC, 0.1);
}

TEST(PollWait, AHungUpDescriptorStillWaitsTheFullTimeWithoutSpinning) {
  Pipe p;
  p.CloseWriteEnd();  // poll() now reports the read end at once, for ever
  FdPort port(p.fds[0]);
  SerialPort* ports[] = {&port};
  const std::clock_t cpu_before = std::clock();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitForPortData(ports, 0.2));
  EXPECT_GE(SecondsSince(start), 0.19);
  const double cpu_s = static_cast<double>(std::clock() - cpu_before) / CLOCKS_PER_SEC;
  EXPECT_LT(cpu_s, 0.1);
}

// A port names what its wait watches: a link that is down asks for a look
// when its next attempt falls due, a socket that is connecting is watched
// until it can be written.
class NamedWaitsPort : public MemorySerialPort {
 public:
  void AddWaits(WaitList& list) override {
    if (look_within_s >= 0) list.LookWithin(look_within_s);
    list.WatchWritable(writable_fd, this);
  }
  double look_within_s = -1;
  int writable_fd = -1;
};

TEST(PollWait, TheWaitEndsWhenALinkWantsALookOrItsSocketCanBeWritten) {
  NamedWaitsPort retrying;
  retrying.look_within_s = 0.1;
  SerialPort* ports[] = {&retrying};
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitForPortData(ports, kLongWait_s));
  EXPECT_GE(SecondsSince(start), 0.09);
  EXPECT_LT(SecondsSince(start), kLongWait_s);

  Pipe p;  // the write end of an empty pipe can be written at once
  NamedWaitsPort connecting;
  connecting.writable_fd = p.fds[1];
  SerialPort* connecting_ports[] = {&connecting};
  start = std::chrono::steady_clock::now();
  const WaitList list = GatherWaits(connecting_ports);
  EXPECT_EQ(WaitForList(list, kLongWait_s), WaitOutcome::kPortData);
  EXPECT_LT(SecondsSince(start), kEarlyBound_s);
}

TEST(HeadlessDriver, IdleReturnsAtOnceForAWaitingKeyAndSleepsOtherwise) {
  // The host is shared by the tests in this program, so keys and ports left by another test are
  // cleared first; either could end Idle early.
  Host& h = host();
  h.keyboard.Clear();
  h.tnc_port.reset();
  h.aux_port.reset();
  HeadlessDriver driver;
  auto start = std::chrono::steady_clock::now();
  driver.Idle(0.1);
  EXPECT_GE(SecondsSince(start), 0.09);
  h.keyboard.Push("q");
  start = std::chrono::steady_clock::now();
  // The waiting key ends the idle but stays in the queue, which is why the Sleep below still has
  // one to ignore.
  driver.Idle(kLongWait_s);
  EXPECT_LT(SecondsSince(start), kEarlyBound_s);
  start = std::chrono::steady_clock::now();
  driver.Sleep(0.1);  // a delay is kept even with a key waiting
  EXPECT_GE(SecondsSince(start), 0.09);
  h.keyboard.Clear();
}

TEST(HeadlessDriver, IdleWakesWhenTheTncPortReceives) {
  Host& h = host();
  h.keyboard.Clear();
  Pipe p;
  h.tnc_port = std::make_unique<FdPort>(p.fds[0]);
  std::thread writer([&] {
    // Gives Idle time to begin waiting before the byte arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_EQ(write(p.fds[1], "K", 1), 1);
  });
  HeadlessDriver driver;
  const auto start = std::chrono::steady_clock::now();
  driver.Idle(kLongWait_s);
  // Joined before the port is dropped and the pipe closes, since the writer uses the pipe by
  // reference.
  writer.join();
  EXPECT_LT(SecondsSince(start), kEarlyBound_s);
  // The host outlives this test, so the port must go before the pipe's destructor closes the
  // descriptor it holds.
  h.tnc_port.reset();
}

}  // namespace
}  // namespace zolt::platform

// Serial ports over a real pseudo-terminal pair (the program holds the slave
// end as its device, the test plays the TNC on the master end), and over
// injected system calls that fail on command.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/serial.h"
#include "real_time.h"

namespace zolt::platform {
namespace {

// These tests drive OpenSerialDevice and the SerialPort it returns at two levels, and end with a
// check of MemorySerialPort. The PtyPair tests open the slave end by its path, so bytes and line
// settings pass through the kernel's terminal layer. The other device tests mostly start from
// SystemSerialCalls() and replace single members, which leaves the rest as real calls. The
// replacements capture test locals or a FakeLine, so those must outlive the port, which still
// calls close when it is destroyed.
class PtyPair : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[256];
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    slave_name_ = name;
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  // Error starts at -1 so that the check for 0 proves the open call stored a result. The port may
  // still be null, which is why callers assert on it before use.
  std::unique_ptr<SerialPort> Open(int baud = 9600) {
    int error = -1;
    auto port = OpenSerialDevice(slave_name_, baud, error);
    EXPECT_EQ(error, 0);
    return port;
  }

  void SendFromTnc(const std::string& text) {
    ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // Text can arrive in several pieces, so they are gathered until `count` bytes are in. The poll
  // with a zero timeout keeps read from blocking. If the wait runs out, the short text is returned
  // and the caller's comparison fails.
  std::string ReadAtTnc(size_t count) {
    std::string got;
    testing::WaitUntil([&] {
      pollfd p{master_, POLLIN, 0};
      char buffer[256];
      const ssize_t n = poll(&p, 1, 0) > 0 ? read(master_, buffer, sizeof buffer) : 0;
      if (n > 0) got.append(buffer, static_cast<size_t>(n));
      return got.size() >= count;
    });
    return got;
  }

  // The pty delivers asynchronously; wait (bounded) until `count` characters wait.
  static void WaitFor(SerialPort& port, int count) {
    // The result of the wait is dropped: if the characters don't come in time, the caller's own
    // expectations on Available or Read fail.
    testing::WaitUntil([&] { return port.Available() >= count; });
  }

  int master_ = -1;
  int slave_ = -1;
  std::string slave_name_;
};

TEST_F(PtyPair, TwoLinesWrittenAtOnceAreReadBackComplete) {
  auto port = Open();
  ASSERT_TRUE(port);
  const std::string two = "W3ABC>ZOLT:!3859.11N/07629.11W-\rK4XYZ>ZOLT,WIDE:>beacon text\r";
  SendFromTnc(two);
  WaitFor(*port, static_cast<int>(two.size()));
  EXPECT_EQ(port->Available(), static_cast<int>(two.size()));
  EXPECT_EQ(port->Read(2048), two);
  EXPECT_EQ(port->Available(), 0);
  EXPECT_EQ(port->Read(2048), "");  // nothing waiting: returns at once
}

TEST_F(PtyPair, ReadTakesNoMoreThanAskedAndCountsTheRest) {
  auto port = Open();
  ASSERT_TRUE(port);
  SendFromTnc("0123456789");
  WaitFor(*port, 10);
  EXPECT_EQ(port->Read(4), "0123");
  EXPECT_EQ(port->Available(), 6);
  EXPECT_EQ(port->Read(100), "456789");
  EXPECT_EQ(port->Read(0), "");
}

TEST_F(PtyPair, WrittenTextReachesTheDeviceUnchanged) {
  auto port = Open();
  ASSERT_TRUE(port);
  // Raw mode: no CR to LF translation and no echo back to the TNC.
  const std::string text = "MYCALL W3ABC\rCONV\r\x03";
  EXPECT_TRUE(port->Write(text));
  EXPECT_EQ(ReadAtTnc(text.size()), text);
  EXPECT_EQ(port->Available(), 0);
}

TEST_F(PtyPair, ModemControlReadsBackWhatWasWritten) {
  auto port = Open();
  ASSERT_TRUE(port);
  // A pty has no modem lines, so the value read back has to come from the port itself. The last
  // case adds a bit beyond DTR and RTS, which must be kept as well.
  for (uint8_t value : {uint8_t{kMcrDtr | kMcrRts}, uint8_t{kMcrRts}, uint8_t{0}, uint8_t{kMcrDtr | 0x08}}) {
    port->SetModemControl(value);
    EXPECT_EQ(port->ModemControl(), value);
  }
}

TEST_F(PtyPair, OpenSetsRaw8N1WithoutFlowControlAtTheBaudRate) {
  const struct {
    int baud;
    speed_t speed;
  } cases[] = {{300, B300}, {1200, B1200}, {4800, B4800}, {9600, B9600}, {115200, B115200}};
  for (const auto& c : cases) {
    auto port = Open(c.baud);
    ASSERT_TRUE(port) << c.baud;
    termios t{};
    // Settings belong to the terminal and not to one descriptor, so what the port set through its
    // own descriptor can be read through slave_.
    ASSERT_EQ(tcgetattr(slave_, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.speed) << c.baud;
    EXPECT_EQ(cfgetispeed(&t), c.speed) << c.baud;
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // CLOCAL ignores the modem status lines, so a device without carrier still works, and CREAD
    // enables the receiver.
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    // ICRNL would turn the CR that ends each line into LF, and IXON would swallow the XON and XOFF
    // characters instead of passing them on.
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
  }
}

TEST_F(PtyPair, HungUpLineRefusesWritesAndReadsNothing) {
  auto port = Open();
  ASSERT_TRUE(port);
  // Closing the only master descriptor hangs up the slave. Setting -1 keeps TearDown from closing
  // the same number again, when it might already belong to another file.
  close(master_);
  master_ = -1;
  EXPECT_FALSE(port->Write("CONV\r"));
  EXPECT_EQ(port->Read(100), "");
}

TEST(SerialOpen, UnopenableDevicesGiveTheirErrorNumber) {
  int error = 0;
  EXPECT_EQ(OpenSerialDevice("/dev/no-such-zolt-tty", 9600, error), nullptr);
  EXPECT_EQ(error, serial_error::kNotFound);
  // A file that is no terminal cannot be a serial line.
  EXPECT_EQ(OpenSerialDevice("/dev/null", 9600, error), nullptr);
  EXPECT_EQ(error, serial_error::kDeviceUnavailable);
  // Refused before the device is touched.
  EXPECT_EQ(OpenSerialDevice("/dev/null", 12345, error), nullptr);
  EXPECT_EQ(error, serial_error::kBadName);
}

TEST(SerialOpen, EachOpenFailureMapsToItsErrorNumber) {
  const struct {
    int system_error;
    int expected;
  } cases[] = {
      {ENOENT, serial_error::kNotFound},         {EACCES, serial_error::kPermission},
      {EPERM, serial_error::kPermission},        {EBUSY, serial_error::kDeviceUnavailable},
      {ENXIO, serial_error::kDeviceUnavailable}, {EIO, serial_error::kDeviceIo},
  };
  for (const auto& c : cases) {
    SerialSystemCalls calls = SystemSerialCalls();
    // Fails as the system call does, with -1 and the reason in errno, since the error number is
    // derived from errno.
    calls.open = [&](const char*, int) {
      errno = c.system_error;
      return -1;
    };
    int error = 0;
    EXPECT_EQ(OpenSerialDevice("/dev/ttyS0", 9600, error, calls), nullptr);
    EXPECT_EQ(error, c.expected) << c.system_error;
  }
}

TEST(SerialOpen, RefusedLineSettingsCloseTheDevice) {
  SerialSystemCalls calls = SystemSerialCalls();
  std::vector<int> closed;
  // Descriptor 42 is made up, so the calls that opening makes on it are replaced too. Reading the
  // attributes succeeds, which leaves setting them as the step that fails.
  calls.open = [](const char*, int) { return 42; };
  calls.get_attributes = [](int, termios*) { return 0; };
  calls.set_attributes = [](int, const termios*) {
    errno = EIO;
    return -1;
  };
  calls.close = [&](int fd) {
    closed.push_back(fd);
    return 0;
  };
  int error = 0;
  EXPECT_EQ(OpenSerialDevice("/dev/ttyS0", 9600, error, calls), nullptr);
  EXPECT_EQ(error, serial_error::kDeviceIo);
  // One entry means the descriptor was closed exactly once: none would be a leak, two a double
  // close.
  EXPECT_EQ(closed, std::vector<int>{42});
}

// A port on fake system calls: opens descriptor 42 and records what it is asked.
struct FakeLine {
  std::vector<int> closed;
  std::vector<std::pair<unsigned long, int>> modem_requests;
  std::string written;
  int polls = 0;

  // The lambdas hold `this`, so the FakeLine must stay in place while a port uses them; tests
  // declare it before the port. The write member is still the real call, so a test that writes has
  // to replace it.
  SerialSystemCalls Calls() {
    SerialSystemCalls calls = SystemSerialCalls();
    calls.open = [](const char*, int) { return 42; };
    calls.get_attributes = [](int, termios*) { return 0; };
    calls.set_attributes = [](int, const termios*) { return 0; };
    calls.close = [this](int fd) {
      closed.push_back(fd);
      return 0;
    };
    calls.control = [this](int, unsigned long request, int* value) {
      // The answer is DTR and RTS on every query, whatever was set or cleared before; changes show
      // only in modem_requests.
      if (request == TIOCMGET) {
        *value = TIOCM_DTR | TIOCM_RTS;
      } else if (request == TIOCMBIS || request == TIOCMBIC) {
        modem_requests.emplace_back(request, *value);
      }
      return 0;
    };
    // Counts the wait and returns at once, so the tests can limit waiting by number of polls
    // without spending real time.
    calls.wait_writable = [this](int, int) {
      ++polls;
      return 0;
    };
    return calls;
  }

  // Takes its own copy of the calls, so changing the caller's struct afterwards does not reach the
  // port. Tests change behaviour through captured variables instead, such as `stuck`.
  std::unique_ptr<SerialPort> Open(SerialSystemCalls calls) {
    int error = -1;
    auto port = OpenSerialDevice("/dev/ttyS0", 9600, error, std::move(calls));
    EXPECT_EQ(error, 0);
    return port;
  }
};

TEST(SerialWrite, InjectedWriteFailureIsReported) {
  FakeLine line;
  SerialSystemCalls calls = line.Calls();
  calls.write = [](int, const void*, size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  auto port = line.Open(calls);
  ASSERT_TRUE(port);
  EXPECT_FALSE(port->Write("CONV\r"));
}

// A line that takes nothing costs one short wait: what it does not take
// waits in the port, goes out in order at the next look once the line takes
// again, and a line that leaves 64 KiB untaken refuses the write.
TEST(SerialWrite, AStuckLineHoldsNoWriterAndGetsItsBytesLater) {
  FakeLine line;
  SerialSystemCalls calls = line.Calls();
  bool stuck = true;
  calls.write = [&](int, const void* data, size_t size) -> ssize_t {
    if (stuck) {
      errno = EAGAIN;
      return -1;
    }
    line.written.append(static_cast<const char*>(data), size);
    return static_cast<ssize_t>(size);
  };
  auto port = line.Open(calls);
  ASSERT_TRUE(port);
  EXPECT_TRUE(port->Write("first\r"));
  // The first write may wait, but the ten that follow must be accepted without adding to this
  // count.
  const int first_polls = line.polls;
  EXPECT_GT(first_polls, 0);
  EXPECT_LE(first_polls, 2) << "more than 20 ms of waiting";
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(port->Write("then " + std::to_string(i) + "\r"));
  EXPECT_EQ(line.polls, first_polls) << "a line holding bytes back is waited on again";
  EXPECT_TRUE(port->HasUnsent());
  WaitList waits;
  port->AddWaits(waits);
  EXPECT_TRUE(std::any_of(waits.watches().begin(), waits.watches().end(),
                          [](const WaitList::Watch& w) { return w.writable; }));
  EXPECT_EQ(line.written, "");
  stuck = false;
  // Called for its side effect: looking for input also sends the bytes held back, so the count it
  // returns is ignored.
  port->Available();
  EXPECT_FALSE(port->HasUnsent());
  EXPECT_TRUE(line.written.starts_with("first\rthen 0\rthen 1\r")) << line.written;
  EXPECT_TRUE(line.written.ends_with("then 9\r")) << line.written;
  stuck = true;
  const std::string packet(1000, 'x');
  bool refused = false;
  // Nothing is held at this point. 65 packets make 65,000 bytes and a 66th would pass 65,536, so
  // 100 tries are enough to reach the refusal.
  for (int i = 0; i < 100 && !refused; ++i) refused = !port->Write(packet);
  EXPECT_TRUE(refused) << "a stuck line kept taking writes without end";
}

TEST(SerialWrite, ShortWritesAndAFullBufferStillWriteEverything) {
  FakeLine line;
  SerialSystemCalls calls = line.Calls();
  int call = 0;
  calls.write = [&](int, const void* data, size_t size) -> ssize_t {
    ++call;
    if (call % 2 == 0) {  // every other call: output buffer full
      errno = EAGAIN;
      return -1;
    }
    // At most 3 bytes go per successful call, so the 22 bytes take eight of them with seven EAGAIN
    // failures in between. The text must be complete when Write returns, as nothing else prompts
    // the port to send.
    const size_t n = std::min<size_t>(size, 3);
    line.written.append(static_cast<const char*>(data), n);
    return static_cast<ssize_t>(n);
  };
  auto port = line.Open(calls);
  ASSERT_TRUE(port);
  EXPECT_TRUE(port->Write("UNPROTO ZOLT VIA WIDE\r"));
  EXPECT_EQ(line.written, "UNPROTO ZOLT VIA WIDE\r");
}

TEST(SerialWrite, ALineThatNeverDrainsGivesUpInsteadOfHanging) {
  FakeLine line;
  SerialSystemCalls calls = line.Calls();
  calls.write = [](int, const void*, size_t) -> ssize_t {
    errno = EAGAIN;
    return -1;
  };
  auto port = line.Open(calls);
  ASSERT_TRUE(port);
  // What it does not take is kept up to a bound, then refused.
  int writes = 0;
  while (writes < 100000 && port->Write("CONV\r")) ++writes;
  // At 5 bytes a write, 64 KiB is reached after about 13,100 writes, far below the limit that ends
  // the loop.
  EXPECT_LT(writes, 100000) << "the line never refused";
  EXPECT_GT(line.polls, 0);
  // With thousands of accepted writes, 25 polls can only hold if the port does not wait on each
  // one.
  EXPECT_LE(line.polls, 25);
}

TEST(SerialModemControl, DrivesDtrAndRtsOnADeviceThatHasThem) {
  FakeLine line;
  {
    // The inner scope destroys the port before the checks below, so that its close is already
    // recorded in `line`.
    auto port = line.Open(line.Calls());
    ASSERT_TRUE(port);
    EXPECT_EQ(port->ModemControl(), kMcrDtr | kMcrRts);  // as the device reports after open
    port->SetModemControl(kMcrRts);                      // GPS side: DTR off
    port->SetModemControl(kMcrDtr | kMcrRts);            // TNC side again
    port->SetModemControl(kMcrDtr | kMcrRts);            // no change: no request
  }
  // Only the bit that changes is requested: going from DTR and RTS to RTS clears DTR, and going
  // back sets it. RTS never appears, and opening the port must not add a request either.
  const std::vector<std::pair<unsigned long, int>> expected = {{TIOCMBIC, TIOCM_DTR}, {TIOCMBIS, TIOCM_DTR}};
  EXPECT_EQ(line.modem_requests, expected);
  EXPECT_EQ(line.closed, std::vector<int>{42});  // closed when the port goes away
}

TEST(MemorySerialPort, ReadTakesFromTheFrontUpToTheLimit) {
  MemorySerialPort port;
  port.Feed("abc");
  port.Feed("def");
  // One read spans both feeds, taking "abc" and the "d" of "def".
  EXPECT_EQ(port.Read(4), "abcd");
  EXPECT_EQ(port.Available(), 2);
  // A negative limit gives nothing and takes nothing, as the "ef" read next shows.
  EXPECT_EQ(port.Read(-1), "");
  EXPECT_EQ(port.Read(10), "ef");
  EXPECT_EQ(port.Read(10), "");
}

}  // namespace
}  // namespace zolt::platform

// Serial devices on Linux: a tty opened raw at 8N1 without flow control, read
// without ever blocking, written completely or not at all within a bounded
// wait, and a modem-control register whose DTR and RTS bits drive the lines
// where the device has them (a pseudo-terminal has none; the register copy
// still reads back what was written, as the shared GPS/TNC switching needs).
#include "platform/serial.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace zolt::platform {
namespace {

// A write the line does not take at once is waited on for at most this
// many polls of kWritePoll_ms (a real UART drains a little in that time);
// what is left then waits in the port and goes as the line takes it, up to
// kMostUnsent bytes: a line that leaves that much untaken is stuck (a
// device that stopped draining), and the write is refused.
constexpr int kWritePoll_ms = 10;
constexpr int kWriteStallPolls = 2;
constexpr size_t kMostUnsent = 64 * 1024;
// More than any receive buffer the station reads at once.
constexpr int kLargestRead = 65536;

bool BaudConstant(int baud, speed_t& speed) {
  static constexpr std::pair<int, speed_t> kRates[] = {
      {300, B300},   {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
      {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
      {230400, B230400}, {460800, B460800}, {921600, B921600},
  };
  for (const auto& [rate, constant] : kRates) {
    if (rate == baud) {
      speed = constant;
      return true;
    }
  }
  return false;
}

int OpenErrorNumber(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return serial_error::kNotFound;
    case ENXIO:
    case ENODEV:
    case EBUSY:
    case ENOTTY:
    case EISDIR:
      return serial_error::kDeviceUnavailable;
    case EACCES:
    case EPERM:
    case EROFS:
      return serial_error::kPermission;
    default:
      return serial_error::kDeviceIo;
  }
}

// Raw 8N1: no parity, one stop bit, no hardware or software flow control,
// modem status lines ignored, reads return at once with what is there.
void MakeRaw8N1(termios& settings, speed_t speed) {
  cfmakeraw(&settings);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  cfsetispeed(&settings, speed);
  cfsetospeed(&settings, speed);
}

class DevicePort : public SerialPort {
 public:
  DevicePort(int fd, SerialSystemCalls calls) : fd_(fd), calls_(std::move(calls)) { ReadInitialLines(); }
  ~DevicePort() override { calls_.close(fd_); }
  DevicePort(const DevicePort&) = delete;
  DevicePort& operator=(const DevicePort&) = delete;

  int Available() override {
    SendUnsent();
    int waiting = 0;
    if (calls_.control(fd_, FIONREAD, &waiting) < 0) return 0;
    return std::max(waiting, 0);
  }

  std::string Read(int max_chars) override {
    SendUnsent();
    if (max_chars <= 0) return "";
    std::string data(static_cast<size_t>(std::min(max_chars, kLargestRead)), '\0');
    ssize_t got;
    do {
      got = calls_.read(fd_, data.data(), data.size());
    } while (got < 0 && errno == EINTR);
    // EAGAIN is "nothing waiting"; EIO is a hung-up line: both read nothing.
    // A device that has gone (an unplugged adapter) is lost for good.
    if (got < 0 && (errno == ENODEV || errno == ENXIO)) lost_ = true;
    data.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return data;
  }

  // Nothing holds the caller for more than a short wait: bytes the line
  // does not take go later, after those kept before them, at each look at
  // the port. A line that already holds bytes back is not waited on again.
  bool Write(std::string_view data) override {
    SendUnsent();
    if (unsent_.empty()) {
      int stalled_polls = 0;
      while (!data.empty()) {
        const ssize_t put = Put(data);
        if (put < 0) return false;
        if (put > 0) {
          data.remove_prefix(static_cast<size_t>(put));
          stalled_polls = 0;
          continue;
        }
        if (++stalled_polls > kWriteStallPolls) break;
        if (calls_.wait_writable(fd_, kWritePoll_ms) < 0 && errno != EINTR) return false;
      }
    }
    if (data.empty()) return true;
    if (unsent_.size() + data.size() > kMostUnsent) return false;
    unsent_.append(data);
    return true;
  }

  bool HasUnsent() const override { return !unsent_.empty(); }
  void AddWaits(WaitList& list) override {
    SerialPort::AddWaits(list);
    if (HasUnsent()) list.WatchWritable(fd_, this);
  }

  void SetModemControl(uint8_t value) override {
    const int changed_on = value & ~mcr_ & (kMcrDtr | kMcrRts);
    const int changed_off = ~value & mcr_ & (kMcrDtr | kMcrRts);
    mcr_ = value;
    if (changed_on) SetLines(TIOCMBIS, changed_on);
    if (changed_off) SetLines(TIOCMBIC, changed_off);
  }

  uint8_t ModemControl() const override { return mcr_; }
  int WaitHandle() const override { return fd_; }
  bool Lost() const override { return lost_; }

 private:
  // Opening a line raises DTR and RTS, as the DOS port driver did; a device
  // that can report its lines tells what it actually has.
  void ReadInitialLines() {
    int lines = 0;
    if (calls_.control(fd_, TIOCMGET, &lines) < 0) {
      mcr_ = kMcrDtr | kMcrRts;
      return;
    }
    mcr_ = static_cast<uint8_t>(((lines & TIOCM_DTR) ? kMcrDtr : 0) | ((lines & TIOCM_RTS) ? kMcrRts : 0));
  }

  // Pseudo-terminals refuse the modem ioctls; the register copy is then all
  // there is, and that is enough for the program reading it back.
  void SetLines(unsigned long request, int mcr_bits) {
    int lines = ((mcr_bits & kMcrDtr) ? TIOCM_DTR : 0) | ((mcr_bits & kMcrRts) ? TIOCM_RTS : 0);
    calls_.control(fd_, request, &lines);
  }

  // One write of as much of `data` as the line takes now: the count taken,
  // 0 when it takes nothing yet, -1 when it refused (a device gone is lost).
  ssize_t Put(std::string_view data) {
    ssize_t put;
    do {
      put = calls_.write(fd_, data.data(), data.size());
    } while (put < 0 && errno == EINTR);
    if (put >= 0) return put;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    lost_ = errno == ENODEV || errno == ENXIO || errno == EIO;
    return -1;
  }

  // The kept bytes, as far as the line takes them now.
  void SendUnsent() {
    size_t sent = 0;
    while (sent < unsent_.size()) {
      const ssize_t put = Put(std::string_view(unsent_).substr(sent));
      if (put <= 0) break;
      sent += static_cast<size_t>(put);
    }
    unsent_.erase(0, sent);
  }

  int fd_;
  SerialSystemCalls calls_;
  uint8_t mcr_ = 0;
  bool lost_ = false;
  std::string unsent_;
};

}  // namespace

SerialSystemCalls SystemSerialCalls() {
  SerialSystemCalls calls;
  calls.open = [](const char* path, int flags) { return ::open(path, flags); };
  calls.close = [](int fd) { return ::close(fd); };
  calls.read = [](int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); };
  calls.write = [](int fd, const void* data, size_t size) { return ::write(fd, data, size); };
  calls.get_attributes = [](int fd, termios* settings) { return ::tcgetattr(fd, settings); };
  calls.set_attributes = [](int fd, const termios* settings) { return ::tcsetattr(fd, TCSANOW, settings); };
  calls.control = [](int fd, unsigned long request, int* value) { return ::ioctl(fd, request, value); };
  calls.wait_writable = [](int fd, int timeout_ms) {
    pollfd waiting{fd, POLLOUT, 0};
    return ::poll(&waiting, 1, timeout_ms);
  };
  return calls;
}

std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& device, int baud, int& error_number) {
  return OpenSerialDevice(device, baud, error_number, SystemSerialCalls());
}

std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& device, int baud, int& error_number,
                                             SerialSystemCalls calls) {
  error_number = serial_error::kNone;
  speed_t speed;
  if (!BaudConstant(baud, speed)) {
    error_number = serial_error::kBadName;
    return nullptr;
  }
  const int fd = calls.open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error_number = OpenErrorNumber(errno);
    return nullptr;
  }
  termios settings{};
  if (calls.get_attributes(fd, &settings) < 0) {
    error_number = OpenErrorNumber(errno);
    calls.close(fd);
    return nullptr;
  }
  MakeRaw8N1(settings, speed);
  if (calls.set_attributes(fd, &settings) < 0) {
    error_number = OpenErrorNumber(errno);
    calls.close(fd);
    return nullptr;
  }
  return std::make_unique<DevicePort>(fd, std::move(calls));
}

std::string MemorySerialPort::Read(int max_chars) {
  if (max_chars <= 0) return "";
  const size_t count = std::min(rx_.size(), static_cast<size_t>(max_chars));
  std::string data = rx_.substr(0, count);
  rx_.erase(0, count);
  return data;
}

std::string DeviceGroupName(const std::string& device) {
  struct stat info {};
  if (::stat(device.c_str(), &info) != 0) return "";
  group entry{};
  group* found = nullptr;
  char buffer[4096];
  if (::getgrgid_r(info.st_gid, &entry, buffer, sizeof buffer, &found) != 0 || !found) return "";
  return found->gr_name;
}

}  // namespace zolt::platform

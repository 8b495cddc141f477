// TCP streams; see socket.h. The descriptor is non-blocking from the start,
// so neither a read nor a write can hold the station's one thread; a peer
// that closed is seen by the read that returns nothing, or by a refused
// write, and the port then reports itself lost.
#include "platform/socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace zolt::platform {
namespace {

constexpr int kLargestRead = 65536;
// A write that cannot go on within this time gives up: the peer stopped
// reading, and the station must not hang on it.
constexpr int kWriteStall_ms = 2000;

class SocketPort : public SerialPort {
 public:
  explicit SocketPort(int fd) : fd_(fd) {}
  ~SocketPort() override { ::close(fd_); }
  SocketPort(const SocketPort&) = delete;
  SocketPort& operator=(const SocketPort&) = delete;

  int Available() override {
    int waiting = 0;
    if (lost_ || ::ioctl(fd_, FIONREAD, &waiting) < 0) return 0;
    if (waiting == 0) NoteHangUp();
    return std::max(waiting, 0);
  }

  std::string Read(int max_chars) override {
    if (lost_ || max_chars <= 0) return "";
    std::string data(static_cast<size_t>(std::min(max_chars, kLargestRead)), '\0');
    ssize_t got;
    do {
      got = ::recv(fd_, data.data(), data.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) lost_ = true;
    data.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return data;
  }

  bool Write(std::string_view data) override {
    while (!lost_ && !data.empty()) {
      const ssize_t put = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (put > 0) {
        data.remove_prefix(static_cast<size_t>(put));
        continue;
      }
      if (put < 0 && errno == EINTR) continue;
      pollfd waiting{fd_, POLLOUT, 0};
      if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ::poll(&waiting, 1, kWriteStall_ms) > 0) continue;
      lost_ = true;
    }
    return !lost_;
  }

  // A socket has no modem lines; the register copy reads back what was set.
  void SetModemControl(uint8_t value) override { mcr_ = value; }
  uint8_t ModemControl() const override { return mcr_; }
  int WaitHandle() const override { return lost_ ? -1 : fd_; }
  bool Lost() const override { return lost_; }

 private:
  // Nothing waiting may mean the peer closed: a readable socket with no
  // bytes is at its end.
  void NoteHangUp() {
    pollfd look{fd_, POLLIN, 0};
    if (::poll(&look, 1, 0) <= 0) return;
    char byte;
    const ssize_t got = ::recv(fd_, &byte, 1, MSG_PEEK);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) lost_ = true;
  }

  int fd_;
  bool lost_ = false;
  uint8_t mcr_ = kMcrDtr | kMcrRts;
};

// Waits for a non-blocking connect to finish; true when it succeeded.
bool FinishConnect(int fd, double timeout_s) {
  pollfd waiting{fd, POLLOUT, 0};
  int ready;
  do {
    ready = ::poll(&waiting, 1, static_cast<int>(timeout_s * 1000));
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) errno = ETIMEDOUT;
  if (ready <= 0) return false;
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return false;
  errno = error;
  return error == 0;
}

int TryAddress(const addrinfo& address, double timeout_s) {
  const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
  if (fd < 0) return -1;
  if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0 ||
      (errno == EINPROGRESS && FinishConnect(fd, timeout_s))) {
    // Lines are short and interactive: send each at once.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
  }
  const int why = errno;
  ::close(fd);
  errno = why;
  return -1;
}

}  // namespace

int SocketErrorFrom(int system_error) {
  switch (system_error) {
    case ETIMEDOUT:
      return socket_error::kTimedOut;
    case ENETUNREACH:
    case EHOSTUNREACH:
      return socket_error::kUnreachable;
    default:
      return socket_error::kRefused;
  }
}

bool SplitHostPort(std::string_view text, int default_port, std::string& host, int& port) {
  const size_t colon = text.rfind(':');
  host = std::string(text.substr(0, colon));
  port = default_port;
  if (colon != std::string_view::npos) {
    const std::string_view digits = text.substr(colon + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
  }
  return !host.empty() && port >= 1 && port <= 65535;
}

std::unique_ptr<SerialPort> ConnectTcp(const std::string& host, int port, double timeout_s, int& error_number) {
  error_number = serial_error::kNone;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
    error_number = socket_error::kUnknownHost;
    return nullptr;
  }
  int fd = -1;
  for (const addrinfo* a = found; a && fd < 0; a = a->ai_next) fd = TryAddress(*a, timeout_s);
  const int why = errno;  // of the last address tried
  ::freeaddrinfo(found);
  if (fd < 0) {
    error_number = SocketErrorFrom(why);
    return nullptr;
  }
  return std::make_unique<SocketPort>(fd);
}

}  // namespace zolt::platform

// TCP streams; see socket.h. The descriptor is non-blocking from the start,
// so neither a read nor a write can hold the station's one thread: what the
// kernel does not take of a write at once waits in the port's bounded
// outgoing buffer and goes as the socket becomes writable. A peer that
// closed is seen by the read that returns nothing, or by a refused write, a
// peer that stops reading by the outgoing buffer filling up, and the port
// then reports itself lost. A connection being made
// moves through its steps (the lookup's answer, each address's connect)
// whenever the port is looked at, without waiting for any of them.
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
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace zolt::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kLargestRead = 65536;
// Bytes written that the kernel has not taken yet are kept up to this many;
// a peer that leaves that much unread has stopped reading, and the
// connection is given up.
constexpr size_t kMostUnsent = 256 * 1024;

// One address of the peer, copied out of the lookup's list.
struct PeerAddress {
  sockaddr_storage address{};
  socklen_t size = 0;
  int family = 0, type = 0, protocol = 0;
};

std::vector<PeerAddress> CopyAddresses(const addrinfo* found) {
  std::vector<PeerAddress> addresses;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    PeerAddress peer;
    std::memcpy(&peer.address, a->ai_addr, a->ai_addrlen);
    peer.size = a->ai_addrlen;
    peer.family = a->ai_family;
    peer.type = a->ai_socktype;
    peer.protocol = a->ai_protocol;
    addresses.push_back(peer);
  }
  return addresses;
}

addrinfo StreamHints(int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags;
  return hints;
}

// The answer of a lookup running on its worker thread. The thread owns a
// share of it, so a port given up before the answer came leaves it behind
// safely.
struct LookupAnswer {
  std::mutex mutex;
  bool done = false;
  int status = 0;
  std::vector<PeerAddress> addresses;
};

std::shared_ptr<LookupAnswer> StartLookup(const std::string& host, int port, NameLookup lookup) {
  auto answer = std::make_shared<LookupAnswer>();
  std::thread([answer, host, service = std::to_string(port), lookup = std::move(lookup)] {
    const addrinfo hints = StreamHints(0);
    addrinfo* found = nullptr;
    const int status = lookup(host.c_str(), service.c_str(), &hints, &found);
    std::vector<PeerAddress> addresses = status == 0 ? CopyAddresses(found) : std::vector<PeerAddress>{};
    if (found) ::freeaddrinfo(found);
    const std::lock_guard<std::mutex> hold(answer->mutex);
    answer->status = status;
    answer->addresses = std::move(addresses);
    answer->done = true;
  }).detach();
  return answer;
}

std::string ConnectFailure(int error) {
  switch (error) {
    case ECONNREFUSED:
      return "refused";
    case ETIMEDOUT:
      return "timed out";
    case ENETUNREACH:
    case EHOSTUNREACH:
      return "unreachable";
    default:
      return std::strerror(error);
  }
}

std::string LookupFailure(int status) {
  return status == EAI_NONAME || status == EAI_NODATA || status == 0 ? "unknown host"
                                                                     : ::gai_strerror(status);
}

class SocketPort : public SerialPort {
 public:
  // A connection to the addresses already known (a numeric host), or to
  // those the lookup will give.
  SocketPort(std::vector<PeerAddress> addresses, std::shared_ptr<LookupAnswer> lookup, double timeout_s)
      : addresses_(std::move(addresses)),
        lookup_(std::move(lookup)),
        deadline_(SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                           std::chrono::duration<double>(std::max(0.0, timeout_s)))) {
    if (!lookup_) ConnectNext();
  }
  ~SocketPort() override {
    if (fd_ >= 0) ::close(fd_);
  }
  SocketPort(const SocketPort&) = delete;
  SocketPort& operator=(const SocketPort&) = delete;

  int Available() override {
    SendUnsent();
    int waiting = 0;
    if (Connecting() || lost_ || ::ioctl(fd_, FIONREAD, &waiting) < 0) return 0;
    if (waiting == 0) NoteHangUp();
    return std::max(waiting, 0);
  }

  std::string Read(int max_chars) override {
    SendUnsent();
    if (Connecting() || lost_ || max_chars <= 0) return "";
    std::string data(static_cast<size_t>(std::min(max_chars, kLargestRead)), '\0');
    ssize_t got;
    do {
      got = ::recv(fd_, data.data(), data.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
      Lose(got == 0 ? "closed by the peer" : ConnectFailure(errno));
    data.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return data;
  }

  // Bytes written before the connection is up are lost, as they would be
  // to a device not yet switched on. Nothing here waits: what the kernel
  // does not take goes later (SendUnsent), after what was kept before it.
  bool Write(std::string_view data) override {
    if (Connecting()) return true;
    SendUnsent();
    if (!lost_ && unsent_.empty()) data.remove_prefix(SendNow(data));
    if (lost_ || data.empty()) return !lost_;
    if (unsent_.size() + data.size() > kMostUnsent) {
      Lose(std::string(kStoppedReading));
      return false;
    }
    unsent_.append(data);
    return true;
  }

  bool HasUnsent() const override { return !unsent_.empty(); }

  // A socket has no modem lines; the register copy reads back what was set.
  void SetModemControl(uint8_t value) override { mcr_ = value; }
  uint8_t ModemControl() const override { return mcr_; }
  int WaitHandle() const override { return lost_ ? -1 : fd_; }
  bool Lost() const override { return lost_; }
  std::string FailureReason() const override { return failure_; }

  bool Connecting() override {
    if (up_ || lost_) return false;
    if (lookup_ && !TakeLookupAnswer()) return !TimedOut();
    if (fd_ >= 0 && ConnectFinished()) return false;
    return !lost_ && !TimedOut();
  }

 private:
  // Nothing waiting may mean the peer closed: a readable socket with no
  // bytes is at its end.
  void NoteHangUp() {
    pollfd look{fd_, POLLIN, 0};
    if (::poll(&look, 1, 0) <= 0) return;
    char byte;
    const ssize_t got = ::recv(fd_, &byte, 1, MSG_PEEK);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
      Lose("closed by the peer");
  }

  // As much of `data` as the kernel takes now, without waiting; a refused
  // send loses the connection.
  size_t SendNow(std::string_view data) {
    size_t sent = 0;
    while (!lost_ && sent < data.size()) {
      const ssize_t put = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (put > 0) {
        sent += static_cast<size_t>(put);
        continue;
      }
      if (put < 0 && errno == EINTR) continue;
      if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Lose(ConnectFailure(errno));
      break;
    }
    return sent;
  }

  // The kept bytes, as far as the kernel takes them now.
  void SendUnsent() {
    if (unsent_.empty() || lost_ || !up_) return;
    unsent_.erase(0, SendNow(unsent_));
  }

  void Lose(std::string reason) {
    if (!lost_) failure_ = std::move(reason);
    lost_ = true;
  }

  // The lookup's addresses, once it has answered; false while it has not.
  bool TakeLookupAnswer() {
    {
      const std::lock_guard<std::mutex> hold(lookup_->mutex);
      if (!lookup_->done) return false;
      if (lookup_->status != 0 || lookup_->addresses.empty()) {
        Lose(LookupFailure(lookup_->status));
      } else {
        addresses_ = std::move(lookup_->addresses);
      }
    }
    lookup_.reset();
    if (!lost_) ConnectNext();
    return true;
  }

  // Starts the connect to the next address; an address that fails at once
  // gives way to the one after it.
  void ConnectNext() {
    while (next_ < addresses_.size()) {
      const PeerAddress& peer = addresses_[next_++];
      fd_ = ::socket(peer.family, peer.type | SOCK_NONBLOCK | SOCK_CLOEXEC, peer.protocol);
      if (fd_ < 0) {
        last_error_ = errno;
        continue;
      }
      if (::connect(fd_, reinterpret_cast<const sockaddr*>(&peer.address), peer.size) == 0) {
        BecomeUp();
        return;
      }
      if (errno == EINPROGRESS) return;
      last_error_ = errno;
      ::close(fd_);
      fd_ = -1;
    }
    Lose(ConnectFailure(last_error_));
  }

  // Whether the connect under way has ended (up, or on to the next address).
  bool ConnectFinished() {
    pollfd waiting{fd_, POLLOUT, 0};
    if (::poll(&waiting, 1, 0) <= 0) return false;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
      BecomeUp();
      return true;
    }
    last_error_ = error != 0 ? error : errno;
    ::close(fd_);
    fd_ = -1;
    ConnectNext();
    return up_ || lost_;
  }

  void BecomeUp() {
    up_ = true;
    // Lines are short and interactive: send each at once.
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }

  bool TimedOut() {
    if (SteadyClock::now() < deadline_) return false;
    Lose("timed out");
    return true;
  }

  std::vector<PeerAddress> addresses_;
  size_t next_ = 0;
  std::shared_ptr<LookupAnswer> lookup_;
  SteadyClock::time_point deadline_;
  int fd_ = -1;
  std::string unsent_;
  int last_error_ = ECONNREFUSED;
  bool up_ = false;
  bool lost_ = false;
  std::string failure_;
  uint8_t mcr_ = kMcrDtr | kMcrRts;
};

}  // namespace

NameLookup SystemNameLookup() {
  return [](const char* host, const char* service, const addrinfo* hints, addrinfo** found) {
    return ::getaddrinfo(host, service, hints, found);
  };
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

std::unique_ptr<SerialPort> ConnectTcp(const std::string& host, int port, double timeout_s, int& error_number,
                                       NameLookup lookup) {
  error_number = serial_error::kNone;
  // A numeric address needs no resolver: it is known at once.
  const addrinfo hints = StreamHints(AI_NUMERICHOST);
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) == 0) {
    std::vector<PeerAddress> addresses = CopyAddresses(found);
    ::freeaddrinfo(found);
    return std::make_unique<SocketPort>(std::move(addresses), nullptr, timeout_s);
  }
  return std::make_unique<SocketPort>(std::vector<PeerAddress>{}, StartLookup(host, port, std::move(lookup)),
                                      timeout_s);
}

}  // namespace zolt::platform

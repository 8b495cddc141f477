// A serial port as the station sees it: opened with a baud rate, 8 data bits,
// no parity, 1 stop bit and no handshake waits; reads never block; the count
// of characters waiting; DTR and RTS through a modem-control register copy.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/wait_list.h"

struct termios;

namespace zolt::platform {

// Modem-control register bits.
constexpr uint8_t kMcrDtr = 0x01;
constexpr uint8_t kMcrRts = 0x02;

// Error numbers of a failed open, as the station's error handler knows them.
namespace serial_error {
constexpr int kNone = 0;
constexpr int kNotFound = 53;           // no such device
constexpr int kDeviceIo = 57;           // any other failure of the device
constexpr int kBadName = 64;            // a baud rate the line cannot run at
constexpr int kDeviceUnavailable = 68;  // the node exists but is no serial line, or is busy
constexpr int kPermission = 70;
}  // namespace serial_error

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Characters waiting to be read.
  virtual int Available() = 0;
  // Up to max_chars characters that are waiting (never waits for more).
  virtual std::string Read(int max_chars) = 0;
  // Returns false when the device refused the write.
  virtual bool Write(std::string_view data) = 0;
  // Writes the modem-control register (DTR, RTS); reads back what was written.
  virtual void SetModemControl(uint8_t value) = 0;
  virtual uint8_t ModemControl() const = 0;
  // File descriptor to wait on, or -1 when the port has none.
  virtual int WaitHandle() const { return -1; }
  // What a wait for this port's input watches: its wait handle, or, while
  // characters wait unread (a descriptor that would report them at once),
  // a look again a little later. A port whose unread characters it holds
  // itself, or that names more (a link reconnecting later, a socket
  // connecting), says so.
  virtual void AddWaits(WaitList& list) {
    if (Available() > 0) {
      list.LookWithin(kUnreadLookAgain_s);
    } else {
      list.WatchReadable(WaitHandle(), this);
    }
  }
  // Whether bytes written wait in the port for the device to take them; a
  // wait then wakes when the port can be written as well.
  virtual bool HasUnsent() const { return false; }
  // True once the device or connection has gone for good (a closed network
  // peer, an unplugged adapter): nothing more will come through this port.
  virtual bool Lost() const { return false; }
  // Moves a connection that is still being made (a network peer's name
  // looked up, its answer awaited) on as far as it can go without waiting;
  // true while it is not made yet: nothing can be read or written then.
  virtual bool Connecting() { return false; }
  // Why the port was lost or never connected, in a few words ("refused",
  // "timed out", "unknown host"); empty when there is nothing to tell.
  virtual std::string FailureReason() const { return ""; }
};

// The system calls a device port makes, one thin wrapper each, so that a test
// can make any of them fail. Each returns what the system call returns and
// leaves errno set as it does.
struct SerialSystemCalls {
  std::function<int(const char* path, int flags)> open;
  std::function<int(int fd)> close;
  std::function<ssize_t(int fd, void* buffer, size_t size)> read;
  std::function<ssize_t(int fd, const void* data, size_t size)> write;
  std::function<int(int fd, termios* settings)> get_attributes;
  std::function<int(int fd, const termios* settings)> set_attributes;
  // ioctl with an int argument: FIONREAD, TIOCMGET, TIOCMBIS, TIOCMBIC.
  std::function<int(int fd, unsigned long request, int* value)> control;
  // poll for writability: >0 ready, 0 timed out, <0 failed.
  std::function<int(int fd, int timeout_ms)> wait_writable;
};

// The real system calls.
SerialSystemCalls SystemSerialCalls();

// Opens a device such as /dev/ttyUSB0 or a pseudo-terminal at a baud rate
// (300 to 921600). Returns null and sets `error_number` (see serial_error)
// when it cannot be opened.
std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& device, int baud, int& error_number);
std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& device, int baud, int& error_number,
                                             SerialSystemCalls calls);

// A port with its two ends in memory: what the program writes is kept, and
// what a script or test feeds arrives as if received.
class MemorySerialPort : public SerialPort {
 public:
  int Available() override { return static_cast<int>(rx_.size()); }
  std::string Read(int max_chars) override;
  bool Write(std::string_view data) override {
    tx_.append(data);
    return true;
  }
  void SetModemControl(uint8_t value) override { mcr_ = value; }
  uint8_t ModemControl() const override { return mcr_; }

  void Feed(std::string_view data) { rx_.append(data); }
  const std::string& written() const { return tx_; }

 private:
  std::string rx_;
  std::string tx_;
  uint8_t mcr_ = 0;
};

// The name of the group a device file belongs to ("dialout"); "" when it
// cannot be told.
std::string DeviceGroupName(const std::string& device);

}  // namespace zolt::platform

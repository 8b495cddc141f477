// A serial port as the station sees it: opened with a baud rate, 8 data bits,
// no parity, 1 stop bit and no handshake waits; reads never block; the count
// of characters waiting; DTR and RTS through a modem-control register copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zolt::platform {

// Modem-control register bits.
constexpr uint8_t kMcrDtr = 0x01;
constexpr uint8_t kMcrRts = 0x02;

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
};

// Opens a device such as /dev/ttyUSB0 or a pseudo-terminal at a baud rate.
// Returns null and sets `error_number` (57 device I/O error, 68 device
// unavailable, 53 not found) when it cannot be opened.
std::unique_ptr<SerialPort> OpenSerialDevice(const std::string& device, int baud, int& error_number);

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

}  // namespace zolt::platform

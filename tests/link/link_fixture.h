// What the radio-link tests share: a station on a virtual clock whose
// driver moves that clock on every wait, a memory TNC that answers like a
// TAPR-2 TNC (or keeps silent), and real pseudo-terminal pairs.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/state.h"
#include "core/station_listeners.h"
#include "platform/host.h"
#include "platform/headless_driver.h"
#include "platform/serial.h"
#include "platform/socket.h"
#include "../platform/real_time.h"

namespace zolt::link::testing {

namespace fs = std::filesystem;

// Waits move the virtual clock; nothing else happens while they pass.
class VirtualDriver : public platform::Driver {
 public:
  void Idle(double max_wait_s) override { Advance(max_wait_s); }
  void Sleep(double seconds) override {
    sleeps.push_back(seconds);
    Advance(seconds);
  }
  std::vector<double> sleeps;

 private:
  static void Advance(double seconds) {
    if (seconds > 0) static_cast<platform::VirtualTimeSource&>(platform::host().clock->source()).Advance(seconds);
  }
};

inline platform::ClockReading TestStart() {
  platform::ClockReading start;
  start.year = 2024;
  start.month = 3;
  start.day = 14;
  start.hour = 10;
  start.minute = 20;
  return start;
}

inline double ClockSeconds() { return platform::host().clock->NowSeconds(); }
inline float SecondsOfDay() { return platform::host().clock->SecondsSinceMidnight(); }
inline void AdvanceClock(double seconds) {
  static_cast<platform::VirtualTimeSource&>(platform::host().clock->source()).Advance(seconds);
}

// A TNC in memory. Ctrl-C brings "\r\ncmd:", every command line "cmd:",
// "UN " the unproto line; in converse mode every line is a packet.
class FakeTnc : public platform::MemorySerialPort {
 public:
  bool Write(std::string_view data) override {
    MemorySerialPort::Write(data);
    for (const char c : data) Take(c);
    return true;
  }
  bool silent = false;
  bool command_mode = true;
  std::string path = "RELAY";
  std::vector<std::string> packets;   // lines sent in converse mode
  std::vector<std::string> commands;  // lines sent in command mode

 private:
  void Answer(std::string_view text) {
    if (!silent) Feed(text);
  }
  void Take(char c) {
    if (c == 3) {
      line_.clear();
      command_mode = true;
      Answer("\r\ncmd:");
      return;
    }
    if (c != '\r') {
      line_ += c;
      return;
    }
    const std::string line = line_;
    line_.clear();
    if (!command_mode) {
      packets.push_back(line);
      return;
    }
    commands.push_back(line);
    if (line == "conv" || line == "CONV" || line == "K") {
      command_mode = false;
    } else if (line == "UN ") {
      Answer("UNPROTO ZOLT" + (path.empty() ? std::string() : " VIA " + path) + "\r\ncmd:");
    } else if (line.rfind("UNPROTO ZOLT VIA ", 0) == 0) {
      path = line.substr(17);
      Answer("cmd:");
    } else if (line == "UNPROTO ZOLT") {
      path.clear();
      Answer("cmd:");
    } else {
      Answer("cmd:");
    }
  }
  std::string line_;
};

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& h = platform::host();
    h.clock = std::make_unique<platform::Clock>(std::make_unique<platform::VirtualTimeSource>(TestStart()));
    auto driver = std::make_unique<VirtualDriver>();
    driver_ = driver.get();
    h.driver = std::move(driver);
    h.ega.SetMode(platform::DisplayMode::kEga);
    h.speaker = std::make_unique<platform::RecordingSpeaker>();
    h.keyboard.Clear();
    core::InstallStationListeners();  // the screens hear of received messages
    h.quit_requested = false;
    h.tnc_port.reset();
    h.aux_port.reset();
    h.open_port = nullptr;
    dir_ = fs::temp_directory_path() / ("zolt-link-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    h.dir = std::make_unique<platform::StationDir>(dir_);
    station = {};
    station.tnc_present = base::kTrue;
    station.tnc_port = "COM1:";
    station.my_call = "N0CALL   ";
    station.stamp_recv = "141020 ";
    station.stamp_posit = "@141020/";
    station.posit_list[0].Assign("N0CALL    141020 @141020/3858.70N/07629.50W-Annapolis");
    station.latest_list[0].Assign("N0CALL    141020 @141020/ZOLT 6.5 on line.");
  }
  void TearDown() override {
    auto& h = platform::host();
    h.tnc_port.reset();
    h.aux_port.reset();
    h.keyboard.Clear();
    fs::remove_all(dir_);
  }

  // A FakeTnc installed as the TNC port.
  FakeTnc& InstallFakeTnc() {
    auto port = std::make_unique<FakeTnc>();
    FakeTnc& tnc = *port;
    platform::host().tnc_port = std::move(port);
    return tnc;
  }
  platform::MemorySerialPort& InstallMemoryTnc() {
    auto port = std::make_unique<platform::MemorySerialPort>();
    auto& memory = *port;
    platform::host().tnc_port = std::move(port);
    return memory;
  }
  const platform::RecordingSpeaker& speaker() const {
    return static_cast<const platform::RecordingSpeaker&>(*platform::host().speaker);
  }
  void TypeKeys(const std::string& text) {
    for (const char c : text) platform::host().keyboard.Push(platform::Key(1, c));
  }

  VirtualDriver* driver_ = nullptr;
  fs::path dir_;
};

// True when the drawing page shows `text` at a row and column in the
// display's current text colours (drawn on a scratch display and compared
// cell by cell).
inline bool ShowsText(int row, int column, std::string_view text) {
  const auto& ega = platform::host().ega;
  platform::Ega scratch;
  scratch.SetMode(ega.mode());
  scratch.SetTextRows(ega.text_rows());
  scratch.SetTextColour(ega.text_foreground(), ega.text_background());
  scratch.Locate(row, column);
  scratch.Print(text);
  const int height = ega.row_height();
  for (int y = (row - 1) * height; y < row * height; ++y)
    for (int x = (column - 1) * 8; x < (column - 1 + static_cast<int>(text.size())) * 8 && x < 640; ++x)
      if (scratch.page(0).At(x, y) != ega.page(ega.draw_page()).At(x, y)) return false;
  return true;
}

// A pseudo-terminal pair: the test holds the master side, the station opens
// the slave side by its path as it would a serial device.
class PtyPair {
 public:
  PtyPair() {
    int slave = -1;
    char name[256] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) return;
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    slave_fd_ = slave;
    slave_path_ = name;
  }
  ~PtyPair() {
    CloseMaster();
    if (slave_fd_ >= 0) ::close(slave_fd_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return master_ >= 0; }
  const std::string& slave_path() const { return slave_path_; }
  int master() const { return master_; }
  void Send(std::string_view bytes) const { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // Sends and waits until the bytes can be read at the station side: a
  // pseudo-terminal hands written bytes over a moment later (seconds on a
  // busy machine), and a test must not race that hand-over.
  void Deliver(std::string_view bytes) const {
    const int before = WaitingAtStation();
    Send(bytes);
    if (!zolt::testing::WaitUntil(
            [&] { return WaitingAtStation() >= before + static_cast<int>(bytes.size()); }))
      ADD_FAILURE() << "bytes never reached the station side";
  }
  // The DTR line as the station side's device reports it, where the
  // pseudo-terminal can report modem lines at all (Linux ptys cannot).
  std::optional<bool> DeviceDtr() const {
    int lines = 0;
    if (::ioctl(slave_fd_, TIOCMGET, &lines) != 0) return std::nullopt;
    return (lines & TIOCM_DTR) != 0;
  }
  // Everything the station wrote so far. A mark written at the station side
  // after it comes through behind all of it, however slow the hand-over.
  std::string Received() const {
    constexpr std::string_view kMark = "\x1e-end of what the station wrote-\x1e";
    if (::write(slave_fd_, kMark.data(), kMark.size()) != static_cast<ssize_t>(kMark.size())) {
      ADD_FAILURE() << "the mark could not be written";
      return "";
    }
    std::string text;
    char buffer[4096];
    const auto start = std::chrono::steady_clock::now();
    while (!text.ends_with(kMark)) {
      pollfd wait{master_, POLLIN, 0};
      if (::poll(&wait, 1, 100) > 0 && (wait.revents & POLLIN)) {
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0) text.append(buffer, static_cast<size_t>(got));
      }
      if (zolt::testing::SecondsSince(start) > zolt::testing::kPatience_s) {
        ADD_FAILURE() << "the mark never came through: " << text;
        return text;
      }
    }
    text.resize(text.size() - kMark.size());
    return text;
  }
  // The station side gone for good: writes to the slave fail from now on.
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int WaitingAtStation() const {
    int waiting = 0;
    return ::ioctl(slave_fd_, FIONREAD, &waiting) == 0 ? waiting : 0;
  }

  int master_ = -1;
  int slave_fd_ = -1;
  std::string slave_path_;
};

// Opens a port through the path given as its name (tests pass pty paths) or
// through the host's COM device table.
inline std::unique_ptr<platform::SerialPort> OpenByName(const std::string& name, int baud, int& error_number) {
  std::string device = name;
  if (name.size() >= 4 && name.rfind("COM", 0) == 0 && name[3] >= '1' && name[3] <= '4')
    device = platform::host().com_devices[name[3] - '1'];
  return platform::OpenSerialDevice(device, baud, error_number);
}

// The whole of a file (a simulator's log).
inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The station on the real machine, as against a simulator in another
// process: the system clock, a plain headless driver, devices opened by
// name and TCP connections (1 s to connect).
inline void UseRealMachine() {
  auto& h = platform::host();
  h.clock = std::make_unique<platform::Clock>(platform::MakeSystemTimeSource());
  h.driver = std::make_unique<platform::HeadlessDriver>();
  h.open_port = OpenByName;
  h.open_socket = [](const std::string& peer, int port, int& error_number) {
    return platform::ConnectTcp(peer, port, 1, error_number);
  };
}

}  // namespace zolt::link::testing

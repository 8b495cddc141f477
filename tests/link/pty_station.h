// A station whose TNC and auxiliary ports are real pseudo-terminals, opened
// by their COM names, with the modem-line requests recorded at the system
// call and a timeline driver that moves the virtual clock and fires events.
#pragma once

#include <sys/ioctl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/state.h"
#include "core/main_loop.h"
#include "link/serial_link.h"
#include "link_fixture.h"

namespace zolt::link::testing {

// DTR and RTS as the station asked the device for them, seen at the system
// call: a Linux pseudo-terminal refuses the modem ioctls, so the requests
// are all that shows what a real UART would have done. Opening a line
// raises both, as the serial driver does.
struct ModemLines {
  bool dtr = true;
  bool rts = true;
  int requests = 0;
};

// Waits move the virtual clock; events fire when their time (seconds after
// the driver was installed) has come: bytes from the far end, keys typed,
// a look at the screen in the middle of a terminal session.
class TimelineDriver : public platform::Driver {
 public:
  TimelineDriver() : origin_s_(ClockSeconds()) {}
  void At(double time_s, std::function<void()> event) {
    events_.emplace_back(time_s, std::move(event));
    std::stable_sort(events_.begin(), events_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  void Idle(double max_wait_s) override {
    AdvanceClock(max_wait_s);
    while (!events_.empty() && events_.front().first <= ClockSeconds() - origin_s_) {
      const auto event = std::move(events_.front().second);
      events_.erase(events_.begin());
      event();
    }
  }
  void Sleep(double seconds) override { AdvanceClock(seconds); }
  double Elapsed() const { return ClockSeconds() - origin_s_; }
  bool AllFired() const { return events_.empty(); }

 private:
  double origin_s_;
  std::vector<std::pair<double, std::function<void()>>> events_;
};

// A station whose TNC and auxiliary ports are the slave sides of two
// pseudo-terminals, opened by their COM names like real devices.
class PtyStationTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ASSERT_TRUE(tnc_.ok());
    ASSERT_TRUE(aux_.ok());
    station.xmt_on = base::kFalse;  // no beacons across the long waits
    platform::host().open_port = [this](const std::string& name, int baud, int& error_number) {
      return OpenRecorded(name, baud, error_number);
    };
  }

  // The TNC on COM1, its set-up bytes already taken off the line.
  void OpenTncOnCom1() {
    platform::host().com_devices[0] = tnc_.slave_path();
    station.tnc_port = "COM1:";
    OpenPorts();
    ASSERT_TRUE(platform::host().tnc_port);
    ASSERT_TRUE(tnc_.Received().ends_with("conv\r"));
  }
  void OpenGpsOnCom2() {
    platform::host().com_devices[1] = aux_.slave_path();
    station.aux_port = "COM2:";
    station.gps_on = base::kTrue;
    ASSERT_TRUE(OpenAuxPort());
  }

  TimelineDriver& InstallTimeline() {
    auto driver = std::make_unique<TimelineDriver>();
    auto& timeline = *driver;
    platform::host().driver = std::move(driver);
    driver_ = nullptr;
    return timeline;
  }

  // DTR of the TNC port: the port's register copy, the system calls made on
  // the device, and the device's own report where it can give one, all alike.
  bool TncDtr() {
    const bool copy = (platform::host().tnc_port->ModemControl() & platform::kMcrDtr) != 0;
    const ModemLines& device = *lines_.at(tnc_.slave_path());
    EXPECT_EQ(copy, device.dtr) << "register copy and device requests differ";
    if (const auto reported = tnc_.DeviceDtr()) {
      EXPECT_EQ(copy, *reported) << "the device reports otherwise";
    }
    return copy;
  }
  bool TncRts() { return lines_.at(tnc_.slave_path())->rts; }

  // A new station with no own position yet, its GPS on COM2 read every
  // `aux_interval` seconds, on a timeline.
  TimelineDriver& StationWithGpsOnCom2(float aux_interval) {
    station = {};
    station.xmt_on = base::kFalse;
    station.my_call = "N0CALL   ";
    station.posit_list[0].Assign("N0CALL    141020 @141020/0000.00N/00000.00W/NewUser");
    station.own_pos_unset = base::kTrue;
    station.aux_interval = aux_interval;
    OpenGpsOnCom2();
    return InstallTimeline();
  }
  // Main loop passes until `end_s` on the timeline, the GPS due at once.
  static void PassUntil(TimelineDriver& timeline, double end_s) {
    station.aux_last_read = SecondsOfDay() - 3;
    while (timeline.Elapsed() < end_s) {
      core::MainLoopPass();
      timeline.Idle(0.05);
    }
  }

  PtyPair tnc_;
  PtyPair aux_;
  std::map<std::string, std::shared_ptr<ModemLines>> lines_;  // by device path

 private:
  std::unique_ptr<platform::SerialPort> OpenRecorded(const std::string& name, int baud, int& error_number) {
    std::string device = name;
    if (name.size() >= 4 && name.rfind("COM", 0) == 0 && name[3] >= '1' && name[3] <= '4')
      device = platform::host().com_devices[name[3] - '1'];
    auto lines = std::make_shared<ModemLines>();
    lines_[device] = lines;
    auto calls = platform::SystemSerialCalls();
    calls.control = [lines, real = calls.control](int fd, unsigned long request, int* value) {
      if (request == TIOCMBIS || request == TIOCMBIC) {
        const bool raise = request == TIOCMBIS;
        if (*value & TIOCM_DTR) lines->dtr = raise;
        if (*value & TIOCM_RTS) lines->rts = raise;
        ++lines->requests;
      }
      return real(fd, request, value);
    };
    return platform::OpenSerialDevice(device, baud, error_number, std::move(calls));
  }
};

}  // namespace zolt::link::testing

// A station on a pinned clock for the reception tests: 14 March 2024,
// 10:20:00, own station N0CALL at 39 N 76 W, empty lists, an EGA display
// and a recording speaker.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/number.h"
#include "base/state.h"
#include "core/station_listeners.h"
#include "platform/host.h"
#include "platform/serial.h"

namespace zolt::decode::testing {

constexpr float kNow = 10 * 3600 + 20 * 60;

// Waits by moving the virtual clock on.
class VirtualDriver : public platform::Driver {
 public:
  void Idle(double max_wait_s) override { Sleep(max_wait_s); }
  void Sleep(double seconds) override {
    static_cast<platform::VirtualTimeSource&>(platform::host().clock->source()).Advance(seconds);
  }
};

class DecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& h = platform::host();
    platform::ClockReading start;
    start.year = 2024;
    start.month = 3;
    start.day = 14;
    start.hour = 10;
    start.minute = 20;
    h.clock = std::make_unique<platform::Clock>(std::make_unique<platform::VirtualTimeSource>(start));
    h.ega.SetMode(platform::DisplayMode::kEga);
    h.speaker = std::make_unique<platform::RecordingSpeaker>();
    h.driver = std::make_unique<VirtualDriver>();
    h.tnc_port.reset();
    h.aux_port.reset();
    station = {};
    station.stamp_recv = "141020 ";
    station.stamp_posit = "@141020/";
    station.screen_name = "MAP";
    station.posit_list[0].Assign("N0CALL    141020 @141020/3900.00N/07600.00W-NewUser");
    station.latest_list[0].Assign("N0CALL    141020 @141020/ZOLT 6.5 on line.");
    base::Randomize(1);
    // The map, the list screens and the files hear of station updates as
    // in the running station.
    core::InstallStationListeners();
  }

  const platform::RecordingSpeaker& speaker() const {
    return static_cast<const platform::RecordingSpeaker&>(*platform::host().speaker);
  }
};

// The decoding machine with a TNC port in memory that a test feeds.
class MemoryTncTest : public DecodeTest {
 protected:
  void SetUp() override {
    DecodeTest::SetUp();
    auto port = std::make_unique<platform::MemorySerialPort>();
    tnc_ = port.get();
    platform::host().tnc_port = std::move(port);
  }
  platform::MemorySerialPort* tnc_ = nullptr;
};

}  // namespace zolt::decode::testing

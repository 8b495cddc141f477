// The test machine of main-loop and key tests: the shared test host (virtual
// clock, EGA, recording speaker, a driver that moves the clock while the
// program waits) with the times of day, keys and pixels these tests use.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../base/test_host.h"
#include "base/state.h"
#include "core/station_listeners.h"
#include "platform/host.h"

namespace zolt::core::testing {

using platform::host;
using zolt::testing::ShowsText;

class LoopFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = &zolt::testing::InstallTestHost(zolt::testing::Reading(2024, 5, 17, 10, 0));
    InstallStationListeners();
    host().tnc_port.reset();
    host().aux_port.reset();
    // No transmissions unless a test asks for them: a beacon takes the TNC
    // several seconds of clock time.
    station.xmt_on = 0;
  }
  void TearDown() override {
    host().tnc_port.reset();
    host().quit_requested = false;
  }

  static float Now() { return host().clock->SecondsSinceMidnight(); }
  // Moves the clock to a time of day (today); the date stays.
  static void SetTime(int hour, int minute, int second) { host().clock->SetTimeOfDay(hour, minute, second); }
  static void Advance(double seconds) {
    static_cast<platform::VirtualTimeSource&>(host().clock->source()).Advance(seconds);
  }
  static void Type(const std::string& keys) { zolt::testing::TypeKeys(keys); }
  static const platform::RecordingSpeaker& Speaker() { return zolt::testing::TestSpeaker(); }

  zolt::testing::StepDriver* driver_ = nullptr;
};

// Colour of a pixel of the drawing page.
inline int PixelAt(int x, int y) {
  const platform::Ega& ega = host().ega;
  return ega.page(ega.draw_page()).At(x, y);
}

}  // namespace zolt::core::testing

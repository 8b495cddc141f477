// The station events: listeners run in the order installed, each told the
// entry, and an event or a Morse text with nobody listening does nothing.
#include "base/station_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolt::base {
namespace {

// Each test installs lambdas that append to heard and then compares the whole vector, so order,
// entry numbers and calls that should not happen are checked together. The lambdas capture the
// fixture by reference, while the listeners are kept outside it. TearDown therefore clears them,
// or a later test's announcement could call into a destroyed fixture.
class StationEvents : public ::testing::Test {
 protected:
  void TearDown() override { ClearStationListeners(); }
  std::vector<std::string> heard;
};

TEST_F(StationEvents, ListenersRunInTheOrderInstalledAndOnlyForTheirEvent) {
  ListenTo(StationEvent::kRecordChanged, [&](int i) { heard.push_back("map " + std::to_string(i)); });
  ListenTo(StationEvent::kRecordReplacing, [&](int i) { heard.push_back("previous " + std::to_string(i)); });
  ListenTo(StationEvent::kRecordChanged, [&](int i) { heard.push_back("list " + std::to_string(i)); });
  ListenTo(StationEvent::kRecordChanged, [&](int i) { heard.push_back("files " + std::to_string(i)); });
  Announce(StationEvent::kRecordReplacing, 7);
  Announce(StationEvent::kRecordChanged, 7);
  // No listener is installed for this event, so it must add nothing to heard.
  Announce(StationEvent::kAllListFull);
  EXPECT_EQ(heard, (std::vector<std::string>{"previous 7", "map 7", "list 7", "files 7"}));
}

TEST_F(StationEvents, NobodyListeningIsNoFaultAndClearingSilencesEveryone) {
  Announce(StationEvent::kTrackMemoryFull);
  AnnounceInMorse("de n0zlt");
  ListenTo(StationEvent::kTrackMemoryFull, [&](int i) { heard.push_back(std::to_string(i)); });
  SetMorseSender([&](std::string_view text) { heard.emplace_back(text); });
  // Announced without an entry, the listener is told -1, hence the "-1" expected below.
  Announce(StationEvent::kTrackMemoryFull);
  AnnounceInMorse("de n0zlt");
  ClearStationListeners();
  Announce(StationEvent::kTrackMemoryFull);
  AnnounceInMorse("de n0zlt");
  EXPECT_EQ(heard, (std::vector<std::string>{"-1", "de n0zlt"}));
}

}  // namespace
}  // namespace zolt::base

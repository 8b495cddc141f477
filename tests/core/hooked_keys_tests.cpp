// The keys that act on stations through the dispatcher: G, N, D and Ins on
// the hooked station, the INPUTS letters, and the periodic tasks that show
// an alarm station and cancel an old beam heading.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../base/scratch_dirs.h"
#include "base/number.h"
#include "base/state.h"
#include "base/tables.h"
#include "core/keys.h"
#include "core/main_loop.h"
#include "decode/station_update.h"
#include "loop_fixture.h"
#include "map/map_files.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "screens/hooked_station.h"
#include "screens/list_screens.h"

namespace zolt::core {
namespace {

using platform::ExtendedKey;
using platform::host;
using testing::LoopFixture;
using testing::ShowsText;

// I M writes the own position into the configuration at once, so these
// tests run in a copy of the shipped station files, never in the tree.
const std::filesystem::path& StationCopy() {
  static const std::filesystem::path copy = [] {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("zolt-hooked-keys-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(ZOLT_SOURCE_DIR "/data/station", dir, std::filesystem::copy_options::recursive);
    zolt::testing::ScratchDirs::RemoveAtExit(dir);
    return dir;
  }();
  return copy;
}

class HookedKeys : public LoopFixture {
 protected:
  void SetUp() override {
    LoopFixture::SetUp();
    // Answers that run out end the run, as a quit would, instead of waiting.
    driver_->on_idle = [] {
      if (!host().keyboard.Available()) host().quit_requested = true;
    };
    host().dir = std::make_unique<platform::StationDir>(StationCopy().string());
    map::LoadMapList();
    station.view_lat = 39;
    station.view_long = 77;
    station.view_range = 256;
    station.posit_list[0].Assign("N0ZLT     171000 @171000/3900.00N/07700.00W/home");
    // K1AB a station north of the centre, K2AB a weather station, K3AB an
    // own object.
    station.posit_list[1].Assign("K1AB      171000 !171000/3930.00N/07700.00W-north");
    station.posit_list[2].Assign("K2AB      171000 !171000/3830.00N/07630.00W_wx");
    station.posit_list[3].Assign("K3AB      171000 +171000/3900.00N/07730.00W/object");
    station.posit_count = 3;
    station.screen_name = "MAP";
    map::ChooseMap();
  }
  static void Press(const std::string& keys) {
    Type(keys);
    for (int i = 0; i < 40 && host().keyboard.Available() && !host().quit_requested; ++i) DispatchKeys();
  }
  static void PressKey(const platform::Key& key) {
    host().keyboard.Push(key);
    DispatchKeys();
  }
};

TEST_F(HookedKeys, GGoesToTheTrackedStationOrTheOwnOne) {
  Press("g");
  EXPECT_FLOAT_EQ(station.cursor_lat, 39);
  EXPECT_TRUE(ShowsText(station.bottom_row - 3, 1, " Cursr@ N0ZLT"));
  station.tracking_index = 1;
  Press("g");
  EXPECT_FLOAT_EQ(station.cursor_lat, 39.5f);
  EXPECT_FLOAT_EQ(station.view_lat, 39);  // on the map only the cursor moves
  // Off the map the map comes back around the station, at 32 miles or less.
  station.screen_name = "POSITS";
  Press("G");
  EXPECT_EQ(station.screen_name, "MAP");
  EXPECT_FLOAT_EQ(station.view_lat, 39.5f);
  EXPECT_EQ(station.view_range, 32);
}

TEST_F(HookedKeys, NShowsTheNextWeatherStationWithoutHookingIt) {
  station.hooked_index = 1;
  Press("n");
  EXPECT_EQ(station.wx_scan_index, 2);
  EXPECT_EQ(station.hooked_index, -1);
  EXPECT_FLOAT_EQ(station.cursor_lat, 38.5f);
  EXPECT_TRUE(ShowsText(station.bottom_row - 3, 1, " Cursr@ K2AB"));
}

TEST_F(HookedKeys, DDeletesTheHookedStationAndOtherwiseListsDigipeaters) {
  station.cursor_lat = 39.5f;
  Press("\r");  // hooks K1AB under the cursor
  ASSERT_EQ(station.hooked_index, 1);
  EXPECT_TRUE(ShowsText(station.bottom_row - 3, 1, " Hooked K1AB"));
  Press("d");
  EXPECT_EQ(station.posit_count, 2);
  EXPECT_EQ(station.posit_list[1].Get(1, 4), "K2AB");
  EXPECT_EQ(station.screen_name, "MAP");
  EXPECT_EQ(station.hooked_index, -1);
  Press("d");
  EXPECT_EQ(station.screen_name, "LSD");
}

TEST_F(HookedKeys, DOnAnOwnObjectIsRefused) {
  station.cursor_lat = 39;
  station.cursor_long = 77.5f;
  Press("\r");
  ASSERT_EQ(station.hooked_index, 3);
  Press("d");
  EXPECT_EQ(station.posit_count, 3);
  EXPECT_EQ(station.posit_list[3].At(18), '+');
}

// A zoom redraws the map around the cursor; neither a station near the
// hooked one nor an empty spot under the cursor takes the hook from it.
TEST_F(HookedKeys, HookIsKeptAcrossZoomsUntilTheStationIsMoved) {
  station.posit_list[4].Assign("K4AB      171000 !171000/3948.00N/07700.00W-close by");
  station.posit_count = 4;
  station.cursor_lat = 39.5f;
  Press("\r");
  ASSERT_EQ(station.hooked_index, 1);
  PressKey(ExtendedKey(platform::scan::kPgUp));  // a wider view: K4AB within reach of the centre
  EXPECT_EQ(station.view_range, 512);
  EXPECT_EQ(station.hooked_index, 1);
  EXPECT_TRUE(ShowsText(station.bottom_row - 3, 1, " Hooked K1AB"));
  // On the way to a new place, nothing under the cursor.
  station.cursor_lat = 39.25f;
  station.cursor_long = 76.75f;
  PressKey(ExtendedKey(platform::scan::kPgDn));
  EXPECT_EQ(station.view_range, 256);
  EXPECT_EQ(station.hooked_index, 1);
  EXPECT_FLOAT_EQ(station.cursor_lat, 39.25f) << "the cursor stays where the zoom put it";
  EXPECT_FLOAT_EQ(station.cursor_long, 76.75f);
  host().keyboard.Push(ExtendedKey(platform::scan::kIns));
  Type("\r\r\r\rS\ry\r");
  DispatchKeys();
  EXPECT_EQ(station.posit_list[1].Get(26, 18), "3915.00N/07645.00W");
  EXPECT_EQ(station.posit_list[4].Get(26, 18), "3948.00N/07700.00W");
  EXPECT_EQ(station.hooked_index, -1);
}

TEST_F(HookedKeys, InsMovesTheHookedStationToTheCursor) {
  station.cursor_lat = 39.5f;
  Press("\r");
  ASSERT_EQ(station.hooked_index, 1);
  station.cursor_position_text = "3945.00N/07715.00W";
  host().keyboard.Push(ExtendedKey(platform::scan::kIns));
  Type("\r\r\r\rS\ry\r");  // symbol, course, speed, comment kept; time same; yes
  DispatchKeys();
  EXPECT_EQ(station.posit_list[1].Get(26, 18), "3945.00N/07715.00W");
  EXPECT_EQ(station.posit_list[1].At(18), '+');
  EXPECT_EQ(station.hooked_index, -1);
  // Without a hook Ins does nothing.
  PressKey(ExtendedKey(platform::scan::kIns));
  EXPECT_EQ(station.posit_list[1].Get(26, 18), "3945.00N/07715.00W");
}

// A position read from its record and written back from the cursor comes
// back as it was: its hundredths of a minute are rounded, not cut.
TEST_F(HookedKeys, PositionsWrittenBackFromTheCursorAreRoundedNotCut) {
  for (const char* position : {"3950.00N/07510.00W", "3900.00N/09550.99W", "3859.99N/07700.01W"}) {
    SCOPED_TRACE(position);
    SetUp();
    station.posit_list[3].Put(26, 18, position);
    const float latitude = base::RecordLatitude(station.posit_list[3]);
    station.view_lat = station.cursor_lat = latitude;
    station.view_long = station.cursor_long = base::RecordLongitude(station.posit_list[3]);
    map::ChooseMap();
    Press("\r");
    ASSERT_EQ(station.hooked_index, 3);
    // Ins without moving the cursor: symbol, course, speed, comment kept.
    host().keyboard.Push(ExtendedKey(platform::scan::kIns));
    Type("\r\r\r\rS\ry\r");
    DispatchKeys();
    EXPECT_EQ(station.posit_list[3].Get(26, 18), position);
    // I M with the cursor at the object: its position is the own one.
    Press("\r");
    ASSERT_EQ(station.hooked_index, 3);
    Press("im\r\r\r\r\r\rS\ry\r");
    EXPECT_EQ(station.posit_list[0].Get(26, 18), position);
  }
}

TEST_F(HookedKeys, InputsLettersReachTheirQuestions) {
  // P: power 50 W, height 160 ft, gain 6 dB, omni.
  Press("ip50\r160\r6\r\r");
  EXPECT_EQ(station.posit_list[0].Get(45, 8), "PHG7460/");
  EXPECT_EQ(station.posit_list[0].Get(53, 4), "home");
  // D: a bearing of 120 degrees, quality 6, temporary, no frequency.
  Press("id120\r6t\r");
  EXPECT_EQ(station.posit_list[0].At(44), '\\');
  EXPECT_EQ(station.posit_list[0].Get(52, 19), "/120/906/DF-BRG/QAL");
  EXPECT_GT(station.beam_heading_time, 0);
  // A: an object at the cursor, named (control keys are not taken, the
  // name stops at nine characters) and accepted.
  const float count = station.posit_count;
  Press("ia\r\r\x01\x1b" "FLAGPOLE-12345\r\r\r\r\r\ry\r");
  EXPECT_EQ(station.posit_count, count + 1);
  EXPECT_EQ(station.posit_list[4].Get(1, 10), "FLAGPOLE- ");
  EXPECT_EQ(station.posit_list[4].At(18), '+');
}

TEST_F(HookedKeys, CmdsChangeMoveAndShowGoToTheMap) {
  for (const char* letter : {"C", "M", "S"}) {
    SetUp();
    station.view_range = 1024;
    screens::ShowPosits();
    Type(letter);
    screens::PositCommands(1);
    EXPECT_EQ(station.screen_name, "MAP") << letter;
    if (std::string(letter) == "S") {
      // Show: centred on the station, the range held to 64 for its symbol.
      EXPECT_FLOAT_EQ(station.view_lat, 39.5f);
      EXPECT_EQ(station.view_range, 64);
      EXPECT_EQ(station.hooked_index, -1);
    } else {
      // Change and Move: hooked, for the cursor and Ins.
      EXPECT_EQ(station.hooked_index, 1) << letter;
    }
  }
}

TEST_F(HookedKeys, LListShowOrCreatePosition) {
  station.latest_list[1].Assign("K1AB      171000 north");
  station.latest_list[2].Assign("N4ABC     171000 Beacon text only");
  station.latest_count = 2;
  screens::ShowLatest();
  station.latest_index = 1;
  Type("S");
  screens::LatestCommands();
  EXPECT_FLOAT_EQ(station.view_lat, 39.5f);
  // A station heard without a position gets the default one, hooked.
  screens::ShowLatest();
  station.latest_index = 2;
  Type("C");
  screens::LatestCommands();
  EXPECT_EQ(station.posit_count, 4);
  EXPECT_EQ(station.posit_list[4].Get(1, 10), "N4ABC     ");
  EXPECT_EQ(station.posit_list[4].Get(26, 18), "0000.00N/00000.00W");
  EXPECT_EQ(station.hooked_index, 4);
  EXPECT_EQ(station.screen_name, "MAP");
}

TEST_F(HookedKeys, AlarmStationThatMovedIsShown) {
  station.alarm_index = 1;
  station.alarm_raised = base::kTrue;
  station.alarm_shown = 0;
  PeriodicTasks();
  EXPECT_FLOAT_EQ(station.view_lat, 39.5f);
  EXPECT_TRUE(ShowsText(station.bottom_row - 3, 1, " Cursr@ K1AB"));
}

// The alarm station moves again: a new alarm, sounded and shown again, as
// is an alarm on another station later in the run.
TEST_F(HookedKeys, EachNewAlarmIsSoundedAndShown) {
  auto& s = station;
  const auto& speaker = Speaker();
  const auto move = [&](int index, const char* position) {
    s.update_record = s.posit_list[index];
    s.update_record.Put(26, 18, position);
    s.found_index = static_cast<float>(index);
    decode::UpdateStation();
  };
  const auto shown = [&] { return std::string(s.posit_list[base::Index(s.found_index)].Get(1, 4)); };
  s.alarm_index = 2;
  move(2, "3840.00N/07630.00W");
  PeriodicTasks();
  EXPECT_EQ(speaker.tones().size(), 8u);
  EXPECT_EQ(shown(), "K2AB");
  PeriodicTasks();
  EXPECT_EQ(speaker.tones().size(), 8u) << "the same alarm is not sounded again";
  move(2, "3850.00N/07630.00W");
  s.found_index = 0;
  PeriodicTasks();
  EXPECT_EQ(speaker.tones().size(), 16u);
  EXPECT_EQ(shown(), "K2AB");
  s.alarm_index = 1;
  move(1, "3940.00N/07700.00W");
  s.found_index = 0;
  PeriodicTasks();
  EXPECT_EQ(speaker.tones().size(), 24u);
  EXPECT_EQ(shown(), "K1AB");
  EXPECT_TRUE(ShowsText(s.bottom_row - 3, 1, " Cursr@ K1AB"));
}

TEST_F(HookedKeys, HourlyTickCancelsABeamHeadingAfterThreeHours) {
  station.beam_heading_time = Now() - 3 * 3600 - 1;
  HourlyTick();
  EXPECT_EQ(base::RTrim(station.posit_list[0].From(45)), "Beam heading canceled after 3 hours");
  EXPECT_EQ(station.beam_heading_time, 0);
}

}  // namespace
}  // namespace zolt::core

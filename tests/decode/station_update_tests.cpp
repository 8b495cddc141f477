// Station update: a full ALL list, the moved test and track memory, map
// following and the POSITS row of an updated station.
#include "decode/station_update.h"
#include "map/map_files.h"

#include <cmath>
#include <string>
#include <vector>

#include "../base/test_host.h"
#include "base/station_lists.h"
#include "decode_fixture.h"

namespace zolt::decode::testing {
namespace {

using base::Record120;
using base::Record80;

// Drives UpdateStation and FollowTracked through the shared station state: each test fills the
// fields they read, makes the call, then checks the lists, track memory, alarm flag or view left
// behind. Apply is the usual path to UpdateStation, which takes no arguments and finds its record
// and list slot in station. A test that needs an earlier position must therefore store it in
// posit_list before calling Apply.
class StationUpdate : public DecodeTest {
 protected:
  static std::string Call(int i) { return "ST" + std::to_string(i); }

  // A position record of W3ABC with the given latitude minutes and comment.
  static Record80 Report(const std::string& lat_minutes, const std::string& rest = ">090/025 car") {
    // The minutes must be five characters, as in "59.11", to keep the fixed columns: latitude from
    // 26, longitude from 35 to 43, symbol and comment from 44.
    return Record80("W3ABC     141020 @092345z38" + lat_minutes + "N/07629.45W" + rest);
  }

  void Apply(const Record80& record, int index = 1) {
    station.found_index = static_cast<float>(index);
    station.update_record = record;
    UpdateStation();
  }
};

TEST_F(StationUpdate, FullAllListDropsItsOldestAndAsksForTheBeaconLog) {
  // 79 entries fit without a log request. The 80th pushes out ST1, so ST2 moves to slot 1 and LAST
  // takes slot 79.
  for (int i = 1; i <= 79; ++i) base::AppendAllList(Record120(Call(i)));
  EXPECT_EQ(station.all_count, 79);
  EXPECT_FALSE(base::On(station.log_request));
  base::AppendAllList(Record120("LAST"));
  EXPECT_EQ(station.all_count, 79);
  EXPECT_EQ(station.all_list[1].Trimmed(), "ST2");
  EXPECT_EQ(station.all_list[79].Trimmed(), "LAST");
  EXPECT_TRUE(base::On(station.log_request));
}

struct MoveCase {
  float pos_filter;
  const char* old_minutes;
  const char* new_minutes;
  const char* new_rest;
  bool moved;
};

TEST_F(StationUpdate, MovedTestUsesTheFilterThreshold) {
  const std::vector<MoveCase> cases = {
      {0, "59.11", "59.14", ">090/025 car", false},  // 0.03 minute
      {0, "59.11", "59.16", ">090/025 car", true},   // 0.05 minute
      {1, "59.11", "59.12", ">090/025 car", true},   // 0.01 minute, fine filter
      {1, "59.11", "59.11", ">090/025 car", false},
      {1, "59.11", "59.11", "_090/025 car", true},   // weather symbol, fine filter
      {0, "59.11", "59.11", ">090/025 car ", false},  // trailing blanks do not count
      {0, "59.11", "59.11", ">090/025 van", true},   // new comment, same position
  };
  for (const auto& c : cases) {
    // Station state outlives a loop pass, so without a new start the track_index of a moved case
    // would carry over into the next one.
    SetUp();
    station.pos_filter = c.pos_filter;
    base::AddPosit("W3ABC");
    station.posit_list[1] = Report(c.old_minutes);
    Apply(Report(c.new_minutes, c.new_rest));
    // The new record replaces the old one even when it does not count as moved; only the track
    // entry depends on the move.
    EXPECT_EQ(station.posit_list[1], Report(c.new_minutes, c.new_rest));
    EXPECT_EQ(station.track_index, c.moved ? 1 : 0) << c.old_minutes << " -> " << c.new_minutes << c.new_rest;
    if (c.moved) {
      EXPECT_EQ(station.track_buffer[1], Report(c.new_minutes, c.new_rest));
    }
  }
}

TEST_F(StationUpdate, AlarmIsRaisedWhenTheWatchedStationMoves) {
  base::AddPosit("W3ABC");
  station.posit_list[1] = Report("59.11");
  // Slot 1 is W3ABC, the slot Apply uses by default.
  station.alarm_index = 1;
  Apply(Report("59.11"));
  EXPECT_FALSE(base::On(station.alarm_raised));
  Apply(Report("58.00"));
  EXPECT_TRUE(base::On(station.alarm_raised));
}

TEST_F(StationUpdate, RecordMarkedIncompleteChangesNothing) {
  base::AddPosit("W3ABC");
  station.posit_list[1] = Report("59.11");
  // The "@" before the time, the point in the latitude and the last column of the longitude: a
  // mark in any of them rejects the record.
  for (int column : {18, 30, 43}) {
    for (char mark : {'%', '&'}) {
      Record80 record = Report("50.00");
      record.SetAt(column, mark);
      Apply(record);
      EXPECT_EQ(station.posit_list[1], Report("59.11")) << column << mark;
      EXPECT_EQ(station.track_index, 0);
    }
  }
  // Here the "%" falls in column 55, inside the comment, so the record is stored.
  Record80 comment_mark = Report("50.00", ">090/025 50% chance");
  Apply(comment_mark);
  EXPECT_EQ(station.posit_list[1], comment_mark);
}

TEST_F(StationUpdate, NegativeIndexIsNotApplied) {
  // Slot 0 is a real record, so it must not be touched when the index is below the list.
  const Record80 before = station.posit_list[0];
  Apply(Report("00.00"), -1);
  EXPECT_EQ(station.posit_list[0], before);
}

TEST_F(StationUpdate, FullTrackMemoryRestartsFromTheStationsRecords) {
  base::AddPosit("W3ABC");
  base::AddPosit("K1XYZ");
  station.posit_list[2].Assign("K1XYZ     141020 @092345z4000.00N/07000.00W>");
  station.posit_list[1] = Report("00.00");
  // Starting from 00.00, the alternating latitudes make each report a move, so each adds one track
  // entry.
  for (int i = 1; i <= 198; ++i) Apply(Report(i % 2 ? "10.00" : "20.00"));
  EXPECT_EQ(station.track_index, 198);
  Apply(Report("30.00"));
  // Restarted with the two stations as they stand (the new record is
  // already stored), then the new record.
  EXPECT_EQ(station.track_index, 3);
  EXPECT_EQ(station.track_buffer[1], Report("30.00"));
  EXPECT_EQ(station.track_buffer[2], station.posit_list[2]);
  EXPECT_EQ(station.track_buffer[3], Report("30.00"));
}

TEST_F(StationUpdate, TrackedStationLeavingTheViewMovesTheCentre) {
  station.view_lat = 39;
  station.view_long = 76;
  station.view_range = 50;
  // In degrees, the half width is 50 / (75 * 0.777), about 0.86, and the half height about 0.47.
  // Longitude counts positive to the west.
  const float cos_lat = std::cos(39.0f * 3.14159265f / 180.0f);
  const float half_width = 50 / (75 * cos_lat);
  const float half_height = 0.7f * 50 / 75;
  station.tracking_index = 1;
  station.found_index = 1;

  EXPECT_FALSE(FollowTracked(39.1f, 76.2f));  // still in view
  EXPECT_EQ(station.view_long, 76);

  // West of the view: the station then stands 0.8 half widths east of the centre.
  const float west = 76 + 1.1f * half_width;
  EXPECT_TRUE(FollowTracked(39.2f, west));
  // About 76.94 + 0.69 = 77.63. The latitude, still in view, is simply set to the station's.
  EXPECT_NEAR(station.view_long, west + 0.8f * half_width, 1e-4);
  EXPECT_FLOAT_EQ(station.view_lat, 39.2f);

  // North of the view.
  station.view_lat = 39;
  station.view_long = 76;
  const float north = 39 + 1.2f * half_height;
  EXPECT_TRUE(FollowTracked(north, 76.1f));
  EXPECT_NEAR(station.view_lat, north + 0.8f * half_height, 1e-4);
  EXPECT_FLOAT_EQ(station.view_long, 76.1f);

  station.tracking_index = 2;  // another station is tracked
  // Position 0, 0 is far outside the view, so only the differing index can keep the centre still.
  EXPECT_FALSE(FollowTracked(0, 0));
}

TEST_F(StationUpdate, TrackedStationIsFollowedOnlyWhileTheMapIsShown) {
  base::AddPosit("W3ABC");
  station.posit_list[1] = Report("59.11");
  station.tracking_index = 1;
  station.view_lat = 39;
  station.view_long = 76;
  station.view_range = 4;
  station.screen_name = "LSL";
  // Six degrees north of a view whose half height is about 0.04 degrees, so only the screen name
  // prevents a move.
  Apply(Record80("W3ABC     141020 @092345z4500.00N/07600.00W>"));
  EXPECT_EQ(station.view_lat, 39);
  // On the map, a moved centre redraws the map: the shipped map set serves.
  platform::host().dir = std::make_unique<platform::StationDir>(ZOLT_SOURCE_DIR "/data/station");
  map::LoadMapList();
  station.screen_name = "MAP";
  Apply(Record80("W3ABC     141020 @092345z4600.00N/07600.00W>"));
  // 46 + 0.8 * 0.037, about 46.03: the station stands south of the new centre.
  EXPECT_NEAR(station.view_lat, 46 + 0.8f * 0.7f * 4 / 75, 1e-4);
  EXPECT_NEAR(station.view_long, 76, 1e-4);
}

TEST_F(StationUpdate, PositionOnThePositsScreenIsRefreshedOnItsRow) {
  // The row is recognised by its text colour, so colour 15 is set before the update draws it.
  platform::host().ega.SetTextColour(15, 0);
  station.screen_name = "POSITS";
  station.posit_page = 1;
  base::AddPosit("W3ABC");
  Apply(Report("59.11"));
  EXPECT_TRUE(zolt::testing::RowHasColour(6, 15));
}

}  // namespace
}  // namespace zolt::decode::testing

// Track histories, beacon logs, the STREETS output and the replay, and the
// places of the program that call them: the full track memory, the ALL
// list overflow, the periodic tasks and the orderly quit.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/number.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "core/main_loop.h"
#include "decode/station_update.h"
#include "files/backup.h"
#include "files_fixture.h"
#include "map/map_files.h"
#include "platform/keyboard.h"

namespace zolt::files::testing {
namespace {

using base::station;

std::string PositRecord(const std::string& call, const std::string& position = "3858.40N/07629.80W-") {
  return base::Fit(call, 10) + "221405 !******/" + position + "Comment";
}

class History : public FilesTest {
 protected:
  static void FillTrack(int count) {
    for (int i = 1; i <= count; ++i) station.track_buffer[i].Assign(PositRecord("TRK" + std::to_string(i)));
    station.track_index = static_cast<float>(count);
  }
  static void FillAll(int count) {
    for (int i = 1; i <= count; ++i)
      station.all_list[i].Assign(base::Fit("B" + std::to_string(i), 10) + "221405 text");
    station.all_count = static_cast<float>(count);
  }
  static int Beeps() {
    int n = 0;
    for (const auto& tone : zolt::testing::TestSpeaker().tones())
      n += tone.frequency_hz == 800 && tone.duration_ticks == 4;
    return n;
  }
};

TEST_F(History, TrackHistoryIsWrittenWhileLoggingAndTheMemoryStartsAgain) {
  station.posit_count = 2;
  station.posit_list[1].Assign(PositRecord("NOW1"));
  station.posit_list[2].Assign(PositRecord("NOW2"));
  FillTrack(3);
  station.quiet_on = 0;
  WriteTrackHistory(false);
  const std::vector<std::string> lines = Lines("HSTS/TK221405.HST");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], PositRecord("TRK1"));  // trailing blanks removed
  EXPECT_EQ(station.track_index, 2);
  EXPECT_EQ(station.track_buffer[2].Get(1, 4), "NOW2");
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(History, TrackHistoryWithLoggingOffOnlyStartsTheMemoryAgain) {
  station.log_on = 0;
  FillTrack(3);
  WriteTrackHistory(false);
  EXPECT_TRUE(FilesIn("HSTS").empty());
  EXPECT_EQ(station.track_index, 0);
  WriteTrackHistory(true);  // nothing left to write
  EXPECT_TRUE(FilesIn("HSTS").empty());
}

// An hour of track histories into a missing folder: the first failure is
// told with its file, the rest are counted and told at most once a minute,
// and every one of them is in a count by the end of the run.
TEST_F(History, MissingFolderIsToldOnceThenItsFailuresAreCounted) {
  fs::remove_all(root() / "HSTS");
  constexpr int kWrites = 240;  // one each 15 seconds
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < kWrites; ++i) {
    FillTrack(3);
    WriteTrackHistory(false);
    driver_->Sleep(15);
  }
  host().stderr_reports.Flush();
  std::istringstream said(::testing::internal::GetCapturedStderr());
  std::vector<std::string> lines;
  for (std::string line; std::getline(said, line);) lines.push_back(line);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "zolt: HSTS\\TK221405.HST was not written: its folder is missing");
  EXPECT_LE(lines.size(), 62u) << "at most one count a minute";
  int told = 1;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    int more = 0;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "zolt: writes into HSTS\\ failed: its folder is missing (%d more",
                          &more),
              1)
        << lines[i];
    told += more;
  }
  EXPECT_EQ(told, kWrites);
}

TEST_F(History, TwoHistoriesInOneMinuteKeepBoth) {
  FillTrack(3);
  WriteTrackHistory(true);
  FillTrack(2);
  WriteTrackHistory(true);
  EXPECT_EQ(Lines("HSTS/TK221405.HST").size(), 5u);
}

TEST_F(History, FullTrackMemoryGoesToAHistoryFile) {
  base::AddPosit("W3ABC");
  station.track_index = 198;
  for (int i = 1; i <= 198; ++i) station.track_buffer[i].Assign(PositRecord("OLD"));
  station.found_index = 1;
  station.update_record.Assign(PositRecord("W3ABC", "3900.00N/07600.00W>"));
  decode::UpdateStation();
  EXPECT_EQ(Lines("HSTS/TK221405.HST").size(), 198u);
  // Started again from the one station, then the new record.
  EXPECT_EQ(station.track_index, 2);
  EXPECT_EQ(station.track_buffer[2].Get(26, 8), "3900.00N");
}

TEST_F(History, BeaconLogIsWrittenAndRemembersItsLastButOneRecord) {
  FillAll(79);
  WriteBeaconLog(false);
  ASSERT_EQ(Lines("LOGS/BL221405.LOG").size(), 79u);
  EXPECT_EQ(station.last_logged_record, station.all_list[78]);
  station.dx_mode = base::kTrue;
  WriteBeaconLog(false);
  EXPECT_EQ(Lines("LOGS/DX221405.LOG").size(), 79u);
}

TEST_F(History, BeaconLogWithLoggingOffWritesNothing) {
  station.log_on = 0;
  FillAll(5);
  WriteBeaconLog(false);
  EXPECT_TRUE(FilesIn("LOGS").empty());
  EXPECT_TRUE(BeaconLogDue());  // nothing has been logged
}

TEST_F(History, OverflowAsksForALogOnlyWhenTheLastLogIsAboutToGo) {
  FillAll(79);
  WriteBeaconLog(true);  // remembers entry 78
  // Each overflow drops entry 1: the remembered record moves down one place
  // and reaches entry 2 after 76 of them.
  for (int n = 1; n <= 76; ++n) {
    base::AppendAllList(base::Record120("NEW" + std::to_string(n)));
    ASSERT_EQ(station.log_request, 0) << n;
  }
  ASSERT_EQ(station.all_list[2], station.last_logged_record);
  base::AppendAllList(base::Record120("NEW77"));
  EXPECT_EQ(station.log_request, base::kTrue);
}

TEST_F(History, PeriodicTasksWriteTheRequestedLog) {
  station.xmt_on = 0;
  station.log_request = base::kTrue;
  FillAll(3);
  core::PeriodicTasks();
  EXPECT_EQ(station.log_request, 0);
  EXPECT_EQ(Lines("LOGS/BL221405.LOG").size(), 3u);
}

TEST_F(History, StreetsLinesStandInPrintZones) {
  station.posit_count = 2;
  station.posit_list[1].Assign(PositRecord("K3ANP-10", "3858.40N/07629.80W-"));
  station.posit_list[2].Assign(PositRecord("G3EAST", "5130.00N/00007.50E>"));
  const std::vector<std::string> lines = StreetsLines();
  ASSERT_EQ(lines.size(), 2u);  // the own record holds no position
  // Latitude from column 1, the longitude east positive from column 15,
  // the type from column 29.
  EXPECT_EQ(lines[0],
            " 38.97334" + std::string(5, ' ') + "-76.49667" + std::string(5, ' ') + " Type- K3ANP-10");
  EXPECT_EQ(lines[1], " 51.5" + std::string(9, ' ') + " .125" + std::string(9, ' ') + " Type> G3EAST  ");
}

TEST_F(History, StreetsFileTakesTheFirstFiftyRecords) {
  station.posit_count = 78;
  for (int i = 1; i <= 78; ++i) station.posit_list[i].Assign(PositRecord("S" + std::to_string(i)));
  WriteStreets();
  EXPECT_EQ(Lines("STREETS.GPS").size(), 49u);
  EXPECT_EQ(Read("STREETS.GPS"), Read("temp.pos"));
}

TEST_F(History, QuitKeepsTheListsInBackup) {
  station.posit_count = 1;
  station.posit_list[1].Assign(PositRecord("W3ABC"));
  station.xmt_on = 0;
  host().quit_requested = true;  // the window was closed
  core::RunMainLoop();
  const std::vector<std::string> lines = Lines("BAKS/BACKUP.BK");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "p," + PositRecord("W3ABC")), lines.end());
}

// Replay on the shipped map set.
class Replay : public History {
 protected:
  void SetUp() override {
    History::SetUp();
    fs::copy(ZOLT_SOURCE_DIR "/data/station", root(),
             fs::copy_options::recursive | fs::copy_options::skip_existing);
    station.view_lat = 39;
    station.view_long = 76.5f;
    station.view_range = 32;
    station.xmt_on = 0;
    map::LoadMapList();
    station.track_index = 3;
    station.track_buffer[1].Assign(PositRecord("K1S001", "3858.40N/07629.80W-"));
    station.track_buffer[2].Assign(PositRecord("K2S002", "4500.00N/09300.00W>"));
    station.track_buffer[3].Assign(PositRecord("K1S001", "3859.40N/07629.80W-"));
  }
};

TEST_F(Replay, OneCallsignIsFollowedAcrossTheMap) {
  Type("k2s002\r");
  ReplayTracks(ReplaySource::kMemory);
  EXPECT_NEAR(station.view_lat, 45, 0.01);
  EXPECT_NEAR(station.view_long, 93, 0.01);
  EXPECT_EQ(station.screen_name, "MAP");
}

TEST_F(Replay, QuitKeyEndsAfterTheRecordShown) {
  Type("\rq");
  ReplayTracks(ReplaySource::kMemory);
  EXPECT_TRUE(zolt::testing::ShowsText(station.bottom_row, 1, PositRecord("K1S001").substr(0, 40)));
  EXPECT_NEAR(station.view_lat, 39, 0.01);  // all stations shown: the map stays
}

TEST_F(Replay, FileReplayReadsAHistoryFromHsts) {
  Write("HSTS/TK010203.HST", PositRecord("K2S002", "4500.00N/09300.00W>") + "\r\n");
  Type("tk010203\rk2\r");
  ReplayTracks(ReplaySource::kFile);
  EXPECT_NEAR(station.view_lat, 45, 0.01);
}

TEST_F(Replay, MissingHistoryFileStopsTheReplay) {
  Type("nosuch\r");
  ReplayTracks(ReplaySource::kFile);
  EXPECT_EQ(station.error_code, 53);
  EXPECT_EQ(station.current_file, "HSTS\\NOSUCH.HST");
}

}  // namespace
}  // namespace zolt::files::testing

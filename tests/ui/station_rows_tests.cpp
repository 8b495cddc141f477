// The list line of a record just stored: on its list row, above the status
// row, or nowhere when its row is off the page or under the message lines.
#include "ui/station_rows.h"

#include <gtest/gtest.h>

#include "../base/test_host.h"
#include "base/state.h"
#include "platform/host.h"

namespace zolt::ui {
namespace {

constexpr std::string_view kReport = "W3ABC     141020 @092345z3859.11N/07629.45W>090/025 car";

using testing::RowHasColour;

class StationRows : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::InstallTestHost();
    station.bottom_row = 25;
    station.row_height = platform::host().ega.row_height();
    station.screen_name = "MAP";
  }
};

TEST_F(StationRows, RefreshShowsTheRecordOnItsListRowOrAboveTheStatusRow) {
  platform::host().ega.SetTextColour(15, 0);
  // On the POSITS screen, entry 3 of a page starting at 1 is row 8.
  station.screen_name = "POSITS";
  station.found_index = 3;
  RefreshListLine(kReport, " Pos", 1);
  EXPECT_TRUE(RowHasColour(8, 15));
  EXPECT_FALSE(RowHasColour(station.bottom_row - 1, 15));
  // Off the page: nothing.
  SetUp();
  platform::host().ega.SetTextColour(15, 0);
  station.screen_name = "POSITS";
  station.found_index = 40;
  RefreshListLine(kReport, " Pos", 1);
  for (int row = 1; row <= station.bottom_row; ++row) EXPECT_FALSE(RowHasColour(row, 15)) << row;
  // On another screen: the row above the status row, framed.
  SetUp();
  platform::host().ega.SetTextColour(15, 0);
  station.screen_name = "MAP";
  RefreshListLine(kReport, " Bcn", 1);
  EXPECT_TRUE(RowHasColour(station.bottom_row - 1, 15));
  auto& ega = platform::host().ega;
  EXPECT_EQ(ega.page(0).At(0, (station.bottom_row - 2) * ega.row_height() + 3), 10);
}

TEST_F(StationRows, MessageLinesAtTheBottomAreNotOverwritten) {
  platform::host().ega.SetTextColour(15, 0);
  station.screen_name = "POSITS";
  station.traffic_count = 3;
  station.out_msg_count = 2;
  station.found_index = 14;  // row 19: the message lines start at row 19
  RefreshListLine(kReport, " Pos", 1);
  EXPECT_FALSE(RowHasColour(19, 15));
  station.found_index = 12;  // row 17
  RefreshListLine(kReport, " Pos", 1);
  EXPECT_TRUE(RowHasColour(17, 15));
}

}  // namespace
}  // namespace zolt::ui

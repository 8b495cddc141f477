// The station list screens: paging, the rows each screen prints, the cursor
// mark and PickRow, the ordering of the lists and the deletion of a LATEST
// entry, checked on the EGA page the screens draw on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../base/test_host.h"
#include "base/state.h"
#include "core/keys.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "screens/list_screens.h"

namespace zolt::screens {
namespace {

using base::station;
using testing::ShowsText;
using namespace platform::colour;

// The buffer holds the longest possible result: K, up to eleven characters for the smallest int,
// ABC and the closing zero make exactly 16. Call(1) gives "K1ABC".
std::string Call(int n) {
  char call[16];
  std::snprintf(call, sizeof call, "K%dABC", n);
  return call;
}

// The text gets width blanks added before the cut, so the result has exactly width characters: a
// shorter text is padded and a longer one loses its tail. The fixed columns of the records rest on
// this.
std::string Padded(const std::string& text, std::size_t width) {
  return (text + std::string(width, ' ')).substr(0, width);
}

// LatestList entry: callsign 1-10, receive time 11-16, text from 18.
void AddLatest(int i, const std::string& time, const std::string& text) {
  // Padded fills columns 1-10, so a time of six characters ends in column 16, the blank stands in
  // 17 and the text begins in 18. A time of another length would shift the text out of its column.
  station.latest_list[i].Assign(Padded(Call(i), 10) + time + " " + text);
  // The count is kept as a float and rises to the highest index added, so entries may be added in
  // any order: 3 and then 1 leaves it at 3.
  station.latest_count = static_cast<float>(std::max(static_cast<int>(station.latest_count), i));
}

// PositList record: callsign 1-9, blank, time 11-16, the rest of a record.
void AddPosit(int i, const std::string& time, char symbol = '-') {
  // The fixed text after the time fills columns 17 to 43, which puts the symbol in column 44, the
  // place of the $ in the rule row of the POSITS screen. ShowSelectedTypes is tested through this
  // character.
  std::string record =
      Padded(Call(i), 10) + time + " !******z3900.00N/07630.00W" + symbol + "Comment " + Call(i);
  station.posit_list[i].Assign(record);
  station.posit_count = static_cast<float>(std::max(static_cast<int>(station.posit_count), i));
}

// ShowsText for a row whose top pixel line carries the frame of the rows
// above it.
bool BelowFrameShows(int row, int column, std::string_view text) {
  // The expected pixels come from printing the same text on a separate Ega at the same place and
  // comparing the two pages. The page under test is not changed.
  const auto& ega = platform::host().ega;
  platform::Ega reference;
  // The row count has to be set before printing, since the height of a row, and with it the pixel
  // position of the text, depends on it.
  reference.SetTextRows(ega.text_rows());
  reference.Locate(row, column);
  reference.Print(text);
  const int h = ega.row_height();
  for (int y = (row - 1) * h + 1; y < row * h; ++y)
    for (int x = (column - 1) * 8; x < (column - 1 + static_cast<int>(text.size())) * 8; ++x)
      if (ega.page(0).At(x, y) != reference.page(0).At(x, y)) return false;
  return true;
}

class ListScreens : public ::testing::Test {
 protected:
  // The tests write to the shared station without clearing it afterwards, so each one depends on
  // this call for its start state.
  void SetUp() override { testing::InstallTestHost(); }
  static void Press(const platform::Key& key) {
    // The key is queued and dispatched in one call, so its effect on the station and on the page
    // can be checked as soon as Press returns.
    platform::host().keyboard.Push(key);
    core::DispatchKeys();
  }
  static platform::Key Extended(int scan) { return platform::ExtendedKey(scan); }
  // Yellow pixels of the cursor mark around (x, y).
  static bool CursorMarkAt(int x, int y) {
    // One yellow side is enough. On 25 rows of 14 pixels, y = 63 is the middle of row 5, and x =
    // 131 and 76 lie in columns 17 and 10, where the lists place their marks.
    return platform::host().ega.page(0).At(x + 4, y) == kYellow ||
           platform::host().ega.page(0).At(x - 4, y) == kYellow;
  }
};

TEST(ListPaging, IndicatorAndPageEndFollowTheCount) {
  // A page advances by 16 entries. Start 32 of 40 ends at 40 because the list runs out before 48,
  // and it is page 32 / 16 + 1 = 3 of 3.
  struct Case {
    float start;
    int count;
    int clamped_start, end;
    std::string indicator;
  } cases[] = {
      {0, 16, 0, 16, ""},            // 16 entries: no indicator
      {0, 17, 0, 16, "Pg 1 of 2 "},  // 17 entries: two pages
      {16, 17, 16, 17, "Pg 2 of 2 "},
      {1, 40, 1, 17, "Pg 1 of 3 "},
      {32, 40, 32, 40, "Pg 3 of 3 "},
      {18, 17, 0, 16, "Pg 1 of 2 "},  // past the end: back to the first page
      {-16, 17, 0, 16, "Pg 1 of 2 "},
      {5, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    // ClampPage writes the corrected start back through its argument, so it gets a copy and the
    // value from the table stays available for the failure messages.
    float start = c.start;
    const PageSpan span = ClampPage(start, c.count);
    EXPECT_EQ(span.start, c.clamped_start) << c.start << "/" << c.count;
    EXPECT_EQ(span.end, c.end) << c.start << "/" << c.count;
    // The caller's variable must follow the returned span. With start 18 and 17 entries both
    // become 0, otherwise the next page key would count on from a start outside the list.
    EXPECT_EQ(start, static_cast<float>(c.clamped_start));
    EXPECT_EQ(PageIndicator(span.start, c.count), c.indicator) << c.start << "/" << c.count;
  }
}

TEST_F(ListScreens, LatestShowsTitleRowsAndPageIndicator) {
  // Seventeen entries are the smallest count that needs a second page, so the indicator has to
  // appear.
  for (int i = 1; i <= 17; ++i) AddLatest(i, "141305", "Beacon of " + Call(i));
  Press("L");
  EXPECT_EQ(station.screen_name, "LSL");
  EXPECT_TRUE(ShowsText(2, 5, " LATEST BCNS time of latest receipt ", kWhite, kGreen));
  EXPECT_TRUE(ShowsText(2, 54, " Hook with cursr & Enter ", kWhite, kGreen));
  EXPECT_TRUE(ShowsText(4, 1, "UNIT      RECVED BEACON  TEXT"));
  EXPECT_TRUE(ShowsText(5, 71, "Pg 1 of 2 "));
  // The page starts at entry 1: entries 1..17 on rows 6..22.
  EXPECT_TRUE(ShowsText(6, 1, Padded(Call(1), 10) + "141305 Beacon of " + Call(1)));
  EXPECT_TRUE(ShowsText(22, 1, Padded(Call(17), 10) + "141305 Beacon of " + Call(17)));
  // A fresh list puts the cursor on row 5, the row above the first entry, so that nothing is
  // picked until it is moved.
  EXPECT_TRUE(CursorMarkAt(131, 63));
}

TEST_F(ListScreens, GreaterKeyShowsFullLengthLinesAndPagingReturnsToShortOnes) {
  // The text starts in column 18, so 63 of the 70 a's fit on the first row. The other 7 and the 30
  // b's wrap, which is what row 7 must show.
  const std::string long_text = std::string(70, 'a') + std::string(30, 'b');  // ends at column 117
  AddLatest(1, "141305", long_text);
  AddLatest(2, "141306", "short");
  Press(">");
  // Entry 1 takes two rows; entry 2 follows on row 8.
  EXPECT_TRUE(ShowsText(7, 1, std::string(7, 'a') + std::string(30, 'b')));
  EXPECT_TRUE(ShowsText(8, 1, Padded(Call(2), 10) + "141306 short"));
  Press(Extended(platform::scan::kHome));
  // Home puts "L" in place of ">" as the last key, which brings back one row for each entry: entry
  // 2 moves up from row 8 to row 7.
  EXPECT_EQ(station.last_key, "L");
  EXPECT_TRUE(ShowsText(7, 1, Padded(Call(2), 10) + "141306 short"));
}

TEST_F(ListScreens, PageDownPastTheEndWrapsToTheFirstPage) {
  for (int i = 1; i <= 20; ++i) AddLatest(i, "141305", "x");
  const float range = station.view_range;
  Press("L");
  Press(Extended(platform::scan::kPgDn));
  // L starts the list at entry 1, so one page down leads to 1 + 16 = 17, not to 16.
  EXPECT_EQ(station.latest_page, 17);
  EXPECT_TRUE(ShowsText(5, 71, "Pg 2 of 2 "));
  EXPECT_TRUE(ShowsText(6, 1, Padded(Call(17), 10)));
  Press(Extended(platform::scan::kPgDn));
  // 17 + 16 = 33 lies beyond the 20 entries, so the page start falls back to 0 instead of stopping
  // on the last page.
  EXPECT_EQ(station.latest_page, 0);
  EXPECT_TRUE(ShowsText(7, 1, Padded(Call(1), 10)));  // entry 0 (the own beacon) on row 6
  Press(Extended(platform::scan::kPgUp));
  EXPECT_EQ(station.latest_page, 0);     // -16 is out of range: back to 0
  EXPECT_EQ(station.view_range, range);  // paging a list never zooms the map
}

TEST_F(ListScreens, HeardLogShowsNewestHourFirstWithDotsAndTwoDigits) {
  // The first index of heard_counts is the hour column, with hour_index as the newest, and the
  // second is the entry. Index 0 of a column holds the hour printed in the heading.
  station.hour_index = 20;
  for (int column = 1; column <= 20; ++column)
    station.heard_counts[column][0] = static_cast<int16_t>(column % 24);
  AddLatest(1, "141305", "x");
  // The three kinds of cell are covered: 5 prints as " 5", zero as a dot and 99 with both digits.
  // Column 17 is left unset and must show a dot as well.
  station.heard_counts[20][1] = 5;
  station.heard_counts[19][1] = 0;
  station.heard_counts[18][1] = 99;
  // The page start is set by hand because H shows the page that is current, whereas L begins at
  // entry 1.
  station.latest_page = 0;
  Press("H");
  EXPECT_EQ(station.screen_name, "LSH");
  EXPECT_TRUE(ShowsText(2, 60, " Use F1 for HELP ", kWhite, kRed));
  std::string hours = "Time(Hrs) ";
  for (int column = 20; column >= 1; --column) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d ", column % 24);
    hours += label;
  }
  EXPECT_TRUE(ShowsText(4, 1, hours));
  // Column 0 does not belong to the log. Its label would follow directly after the one for column
  // 1.
  EXPECT_FALSE(ShowsText(4, 1, hours + " 0"));
  // Page start 0: the own entry is left out, entry 1 stands on row 7.
  EXPECT_TRUE(ShowsText(7, 1, Padded(Call(1), 10) + " 5  . 99  . "));
  EXPECT_TRUE(CursorMarkAt(76, 63));
}

TEST_F(ListScreens, HeardLogShowsAtMostTwentyThreeHours) {
  station.hour_index = 25;
  for (int column = 0; column <= 25; ++column)
    station.heard_counts[column][0] = static_cast<int16_t>(column % 24);
  ShowHeardLog();
  std::string hours = "Time(Hrs) ";
  // The heading takes 10 characters and each hour 3, so 23 hours end in column 79 and a further
  // one would run over the row. From column 25 down to 3 the labels read 1, 0, 23, 22 and so on.
  for (int column = 25; column >= 3; --column) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d ", column % 24);
    hours += label;
  }
  EXPECT_TRUE(ShowsText(4, 1, hours));
}

TEST_F(ListScreens, DigipeatersShowTheHeaderWithTheSourceInATenColumnField) {
  AddLatest(1, "141305", "x");
  AddLatest(2, "141305", "y");
  // The part before the arrow is padded to ten columns, which lines up the arrows in column 11.
  // The second header has no arrow, and its row must stay blank.
  station.header_list[1].Assign("*W1AW>ZOLT,RELAY*,WIDE:");
  station.header_list[2].Assign("no arrow here");
  station.latest_page = 1;
  Press("D");
  EXPECT_EQ(station.screen_name, "LSD");
  EXPECT_TRUE(ShowsText(6, 1, "*W1AW     >ZOLT,RELAY*,WIDE:"));
  EXPECT_TRUE(ShowsText(7, 1, std::string(40, ' ')));
  EXPECT_TRUE(CursorMarkAt(76, 63));
  EXPECT_TRUE(ShowsText(24, 2, "xmt | LOG "));  // the controls row is drawn again (no TNC)
}

TEST_F(ListScreens, DxModeDigipeaterKeyShowsTheMailScreenWithoutACursor) {
  station.dx_mode = base::kTrue;
  station.dx_mail_count = 1;
  station.dx_mail_page = 1;
  // In DX mode the same header_list carries mail lines, which are printed unchanged from row 6
  // instead of being split at an arrow.
  station.header_list[1].Assign("1234    512       ALL       W1AW  22-Dec 1400Z Contest");
  Press("D");
  EXPECT_EQ(station.screen_name, "DXmsgs");
  EXPECT_TRUE(ShowsText(2, 5, " DX Active MAIL MESSAGES accumulated  ", kWhite, kBrown));
  EXPECT_TRUE(ShowsText(6, 1, "1234    512       ALL       W1AW  22-Dec 1400Z Contest"));
  // Both columns in which the other lists place a mark are checked, since this screen must draw
  // neither.
  EXPECT_FALSE(CursorMarkAt(76, 63));
  EXPECT_FALSE(CursorMarkAt(131, 63));
}

TEST_F(ListScreens, PositsRowsCarryTheirFlagCharacters) {
  for (int i = 1; i <= 4; ++i) AddPosit(i, "14130" + std::to_string(i));
  // The flag replaces the blank in column 10, between callsign and time: # for a special mark, A
  // for alarm_index and T for tracking_index. Station 4 has none of them and keeps the blank.
  station.special_mark[1] = 1;
  station.alarm_index = 2;
  station.special_mark[3] = 1;
  station.tracking_index = 3;  // tracked wins over the special mark
  station.track_index = 101;
  Press("P");
  EXPECT_EQ(station.screen_name, "POSITS");
  EXPECT_TRUE(ShowsText(2, 3, " POSITIONS  (80 yard Pos filter is on)  ", kWhite, kCyan));
  // The rule row carries the cursor mark in column 17.
  EXPECT_TRUE(ShowsText(5, 1, "--------- ------"));
  EXPECT_TRUE(ShowsText(5, 18, "------- ------------------$--- --- ----"));
  EXPECT_TRUE(ShowsText(6, 1, Padded(Call(1), 9) + "#141301 !******z3900.00N/07630.00W-Comment"));
  EXPECT_TRUE(ShowsText(7, 1, Padded(Call(2), 9) + "A141302"));
  EXPECT_TRUE(ShowsText(8, 1, Padded(Call(3), 9) + "T141303"));
  EXPECT_TRUE(ShowsText(9, 1, Padded(Call(4), 9) + " 141304"));
  EXPECT_TRUE(BelowFrameShows(25, 54, "Track Memory is 50 % full."));
  EXPECT_TRUE(ShowsText(23, 2, "! fixed site,"));
  EXPECT_TRUE(CursorMarkAt(131, 63));
}

TEST_F(ListScreens, PositsTitleFollowsThePositionFilter) {
  // With the filter at 1 both the wording and the colour of the title change. The test before this
  // one covers the title shown with the setting left alone.
  station.pos_filter = 1;
  ShowPosits();
  EXPECT_TRUE(ShowsText(2, 3, " P-Filter=30 ft and all WX/DF data will be saved ", kWhite, kBlue));
}

TEST_F(ListScreens, JustTheChosenSymbolIsListed) {
  AddPosit(1, "141301", '>');
  AddPosit(2, "141302", '-');
  AddPosit(3, "141303", '>');
  ShowSelectedTypes('>');
  EXPECT_TRUE(ShowsText(6, 1, Padded(Call(1), 9)));
  // Station 3 follows directly on row 7: a record that is passed over must not leave an empty row.
  EXPECT_TRUE(ShowsText(7, 1, Padded(Call(3), 9)));
  EXPECT_TRUE(ShowsText(24, 1, "Just the selected station or object types are shown..."));
}

TEST_F(ListScreens, AllListsEverythingOrOnlyTheHookedStation) {
  for (int i = 1; i <= 3; ++i) {
    // The remainder makes entries 1 and 3 come from K1ABC and entry 2 from K0ABC, so a selection
    // by station has something to leave out.
    station.all_list[i].Assign(Padded(Call(i % 2), 10) + "14130" + std::to_string(i) + " text " +
                               std::to_string(i));
  }
  station.all_count = 3;
  ShowAll(true);
  EXPECT_EQ(station.screen_name, "ALL");
  EXPECT_TRUE(ShowsText(2, 4, " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ", kWhite, kLightRed));
  EXPECT_TRUE(ShowsText(3, 30, "[*** While OTHERpkts is on, LOG is not updated ***]", kWhite, kLightRed));
  EXPECT_TRUE(ShowsText(6, 1, Padded(Call(1), 10) + "141301 text 1"));
  EXPECT_TRUE(ShowsText(8, 1, Padded(Call(1), 10) + "141303 text 3"));

  // The hook is an index into posit_list, not into all_list. The callsign of that record selects
  // the entries, so entry 3 moves up to row 7.
  station.posit_list[1].Assign(Padded(Call(1), 10) + "141301");
  station.posit_count = 1;
  station.hooked_index = 1;
  ShowAll(true);
  EXPECT_TRUE(ShowsText(6, 1, Padded(Call(1), 10) + "141301 text 1"));
  EXPECT_TRUE(ShowsText(7, 1, Padded(Call(1), 10) + "141303 text 3"));
}

TEST_F(ListScreens, EnterOnTheStartRowPicksNothing) {
  AddLatest(1, "141305", "x");
  // A position record for the same callsign exists, so a pick made by mistake would succeed and
  // show up in found_index.
  station.posit_list[1].Assign(Padded(Call(1), 10) + "141305");
  station.posit_count = 1;
  Press("L");
  EXPECT_EQ(PickRow(), -2);
  Press("\r");
  EXPECT_EQ(station.found_index, -1);
}

TEST_F(ListScreens, CursorRowsPickTheirEntries) {
  for (int i = 1; i <= 3; ++i) AddLatest(i, "141305", "x");
  // Entry 2 of LATEST is deliberately position record 1. The differing numbers show whether
  // latest_index and found_index each refer to their own list.
  station.posit_list[1].Assign(Padded(Call(2), 10) + "141305");
  station.posit_count = 1;
  Press("L");
  Press(Extended(platform::scan::kDown));
  Press(Extended(platform::scan::kDown));
  EXPECT_FALSE(CursorMarkAt(131, 63));
  // Two steps down are two rows of 14 pixels, which takes the mark from row 5 to row 7. The old
  // mark must be gone.
  EXPECT_TRUE(CursorMarkAt(131, 63 + 28));
  // Second row of a page starting at entry 1: entry 2, found as PositList 1.
  EXPECT_EQ(PickRow(), 2);
  EXPECT_EQ(station.latest_index, 2);
  EXPECT_EQ(station.found_index, 1);
  EXPECT_EQ(station.hooked_index, 1);

  // A cursor moved below row 22 picks nothing.
  for (int i = 0; i < 20; ++i) MoveListCursor(1);
  EXPECT_EQ(PickRow(), -2);
}

TEST_F(ListScreens, HeardLogFirstPagePicksEntryOneOnRowSeven) {
  for (int i = 1; i <= 3; ++i) AddLatest(i, "141305", "x");
  station.latest_page = 0;
  ShowHeardLog();
  // The same row gives entry 2 when the page starts at 1. Here the page starts at 0, with the own
  // entry belonging to row 6, so row 7 is entry 1.
  MoveListCursor(2);  // row 7
  EXPECT_EQ(PickRow(), 1);
}

TEST_F(ListScreens, PositsPickReturnsThePositIndex) {
  for (int i = 1; i <= 3; ++i) AddPosit(i, "141305");
  ShowPosits();
  MoveListCursor(3);
  EXPECT_EQ(PickRow(), 3);
}

TEST_F(ListScreens, OrderingSortsByReceiptTimeAndCarriesTheSideTables) {
  AddLatest(1, "141310", "third");
  AddLatest(2, "141301", "first");
  AddLatest(3, "141305", "second");
  // The counts below are stored in hour column 2, so hour_index has to reach it for them to be
  // carried along.
  station.hour_index = 2;
  station.header_list[1].Assign("*C>ZOLT:");
  station.header_list[2].Assign("*A>ZOLT:");
  station.heard_counts[2][1] = 7;
  station.heard_counts[2][2] = 3;
  AddPosit(1, "141310");
  AddPosit(2, "141301");
  AddPosit(3, "141305");
  // These tables are indexed by position record and must move with it. Record 1 has the latest
  // time and goes to 3, while record 2, which has the alarm, goes to 1.
  station.special_mark[1] = 1;
  station.next_xmit[1] = 500;
  station.xmit_interval[1] = 8;
  station.tracking_index = 1;
  station.alarm_index = 2;
  // The time 999999 would sort behind the other entries, so an own record that took part in the
  // ordering would be noticed.
  station.latest_list[0].Assign("OWN       999999 own");
  station.posit_list[0].Assign("OWN       999999");

  OrderLists();
  EXPECT_TRUE(ShowsText(1, 1, "Ordering LATEST list with latest last."));
  EXPECT_TRUE(ShowsText(2, 1, "Now ordering POSITS list with latest last."));
  EXPECT_EQ(station.latest_list[1].Get(18, 6), "first ");
  EXPECT_EQ(station.latest_list[2].Get(18, 6), "second");
  EXPECT_EQ(station.latest_list[3].Get(18, 5), "third");
  EXPECT_EQ(station.header_list[1].Get(1, 2), "*A");
  EXPECT_EQ(station.header_list[3].Get(1, 2), "*C");
  EXPECT_EQ(station.heard_counts[2][1], 3);
  EXPECT_EQ(station.heard_counts[2][3], 7);
  EXPECT_EQ(station.posit_list[3].Get(11, 6), "141310");
  EXPECT_EQ(station.special_mark[3], 1);
  EXPECT_EQ(station.next_xmit[3], 500);
  EXPECT_EQ(station.xmit_interval[3], 8);
  EXPECT_EQ(station.tracking_index, 3);  // followed its station
  EXPECT_EQ(station.alarm_index, 1);
  EXPECT_EQ(station.latest_list[0].Get(1, 3), "OWN");  // index 0 never moves
  EXPECT_EQ(station.posit_list[0].Get(1, 3), "OWN");

  // Ordered lists stay as they are; the flags still show on POSITS.
  const auto before = station.posit_list;
  OrderLists();
  EXPECT_EQ(station.posit_list, before);
  ShowPosits();
  EXPECT_TRUE(ShowsText(6, 1, Padded(Call(2), 9) + "A141301"));
  EXPECT_TRUE(ShowsText(8, 1, Padded(Call(1), 9) + "T141310"));
}

TEST_F(ListScreens, FileOrderCommandShowsLatestAfterOrdering) {
  AddLatest(1, "141310", "b");
  AddLatest(2, "141301", "a");
  testing::TypeKeys("FO");  // F, then the FILE CMDs answer
  // One dispatch handles both keys: the handler of F takes the O itself as the answer to its
  // prompt.
  core::DispatchKeys();
  EXPECT_EQ(station.screen_name, "LSL");
  EXPECT_EQ(station.latest_list[1].Get(18, 1), "a");
}

TEST_F(ListScreens, DeletingALatestEntryMovesTheRestDown) {
  for (int i = 1; i <= 3; ++i) AddLatest(i, "14130" + std::to_string(i), "text " + std::to_string(i));
  // With hour_index at 1, the count stored in column 1 for entry 3 has to move along with the
  // entry.
  station.hour_index = 1;
  station.header_list[3].Assign("*C>ZOLT:");
  station.heard_counts[1][3] = 9;
  ShowLatest();
  MoveListCursor(2);
  DeleteLatestEntry(2);
  EXPECT_EQ(station.latest_count, 2);
  EXPECT_EQ(station.latest_list[2].Get(18, 6), "text 3");
  EXPECT_EQ(station.header_list[2].Get(1, 2), "*C");
  EXPECT_EQ(station.heard_counts[1][2], 9);
  // The vacated last slot is emptied together with its count, otherwise the next station added
  // there would inherit the old figures.
  EXPECT_TRUE(station.latest_list[3].IsBlank());
  EXPECT_EQ(station.heard_counts[1][3], 0);
  // Row 7 holds the cursor mark in column 17.
  EXPECT_TRUE(ShowsText(7, 1, Padded(Call(3), 10) + "14130"));
  EXPECT_TRUE(ShowsText(7, 18, "text 3"));
  // Row 8 showed the last entry before the deletion. The shorter list no longer prints there, so
  // the old text must be wiped.
  EXPECT_TRUE(ShowsText(8, 1, std::string(80, ' ')));
  EXPECT_TRUE(CursorMarkAt(131, 63 + 28));
}

TEST_F(ListScreens, AKeyOnAListUnhooksAndFortyThreeRowsFrameTheList) {
  station.hooked_index = 1;
  Press("A");
  EXPECT_EQ(station.hooked_index, -1);
  // bottom_row, the text rows of the page and row_height have to agree before the screen is drawn.
  // The height is read after SetTextRows because that call changes it.
  station.bottom_row = 43;
  platform::host().ega.SetTextRows(43);
  station.row_height = platform::host().ega.row_height();
  ShowLatest();
  // The lower frame line stays at the middle of row 23 instead of moving to the foot of the
  // screen. With rows of 8 pixels this is y = 22.5 * 8 = 180.
  const int y = static_cast<int>(22.5f * static_cast<float>(station.row_height));
  EXPECT_TRUE(testing::LineHasColour(platform::host().ega.page(0), y, 0, 639, kGreen));
}

}  // namespace
}  // namespace zolt::screens

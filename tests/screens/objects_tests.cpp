// The object prompts, the hooked-station commands and their bookkeeping,
// driven through typed answers as the user gives them: the records they
// leave, the indexes that follow a deletion, and what the panel shows.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../base/test_host.h"
#include "base/number.h"
#include "base/record.h"
#include "base/state.h"
#include "base/time_of_day.h"
#include "decode/station_update.h"
#include "map/range_plots.h"
#include "platform/host.h"
#include "screens/hooked_station.h"
#include "screens/list_screens.h"
#include "screens/objects.h"
#include "ui/station_rows.h"

namespace zolt::screens {
namespace {

using base::Record80;
using base::station;
using platform::host;
using testing::FramedRowShows;
using testing::ShowsText;

// Eighteen characters: eight of latitude, the slash and nine of longitude. The tests read and
// write it as Get(26, 18) and Put(26, 18, ...), so another length would also move the symbol
// column behind it.
constexpr const char* kPosition = "3900.00N/07630.00W";

// A record: name, receipt time, kind, report time, position, then `rest`
// from the symbol column (44) on.
Record80 MakeRecord(const std::string& name, char kind, const std::string& rest) {
  // The widths add up to the columns the tests name: ten of name, seven of receipt time with its
  // blank, the kind in 18, seven of report time in 19-25 and the position in 26-43. That leaves 44
  // for the first character of `rest`.
  return Record80(base::Fit(name, 10) + "221405 " + kind + "221405/" + kPosition + rest);
}

// Each test queues its keys first and then calls the prompt, which reads them back in the order of
// its questions. One answer too many or too few shifts those after it, so a changed question order
// must be followed here. All tests work on the global `station`; table tests call SetUp again so
// that a case does not start from what the one before it left.
class Objects : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& driver = testing::InstallTestHost();
    // Answers that run out end the run, as a quit would, instead of waiting.
    driver.on_idle = [] {
      // Runs when the code under test waits with no key left, so a test with too few answers ends
      // and fails on its expectations instead of hanging.
      if (!host().keyboard.Available()) host().quit_requested = true;
    };
    // A screen that is none of those the commands act on; tests that need MAP, POSITS or LSL set
    // it themselves.
    station.screen_name = "OTHR";
    // The stamp an edited record takes when the day-time question gets Enter alone: its 141005
    // differs from the 221405 of MakeRecord, so a test can tell a new time from a kept one.
    station.stamp_posit = "@141005/";
  }
  // Each answer typed and ended with Enter; a "" answer is Enter alone.
  static void Answer(std::initializer_list<std::string> answers) {
    // For questions that take a line. Menus that act on a single key are fed through Keys, since
    // an extra Enter there would answer the next question.
    for (const std::string& a : answers) {
      testing::TypeKeys(a);
      host().keyboard.Push("\r");
    }
  }
  static void Keys(std::string_view keys) { testing::TypeKeys(keys); }
  // Entries 1..n of PositList with kinds and symbols as given.
  static void Stations(std::string_view kinds, std::string_view symbols) {
    // List entries count from 1 because entry 0 is the own station, so "!+" gives K1AB as '!' and
    // K2AB as '+'. `symbols` must be at least as long as `kinds`, as it is indexed by the same i.
    for (size_t i = 0; i < kinds.size(); ++i) {
      station.posit_list[i + 1] = MakeRecord("K" + std::to_string(i + 1) + "AB", kinds[i], std::string(1, symbols[i]));
      // An interval of 100 and a due time of 5000 are marks only: a command that makes an entry
      // due replaces them, and one that does nothing leaves them to be seen.
      station.xmit_interval[i + 1] = 100;
      station.next_xmit[i + 1] = 5000;
    }
    station.posit_count = static_cast<float>(kinds.size());
  }
};

// ---- EditObject ----

TEST_F(Objects, CourseSpeedCommentAndTimeAnswersFillTheirColumns) {
  struct Case {
    std::string rest;  // record from column 44
    std::initializer_list<std::string> answers;  // course, speed, comment, day-time
    std::string expected;  // record from column 19
  };
  const Case cases[] = {
      // A course typed as "5" is "005"; a record without a course gets a
      // speed of 000 and its comment moves to column 53.
      {"/object", {"5", "", "", "S"}, "221405/3900.00N/07630.00W/005/000/object"},
      {"/010/020/old", {"", "99", "new comment", ""}, "141005/3900.00N/07630.00W/010/099/new comment"},
      // Day-times: zeros from the left, "z" kept; "S" keeps the old one.
      {"/010/020/old", {"", "", "", "1530z"}, "001530z3900.00N/07630.00W/010/020/old"},
      {"/010/020/old", {"", "", "", "12"}, "000012/3900.00N/07630.00W/010/020/old"},
      // Not numbers, out of range or overlong: the field stays as it was.
      {"/010/020/old", {"abc", "-1", "", "99999999"}, "221405/3900.00N/07630.00W/010/020/old"},
      {"/010/020/old", {"361", "1e3", "", "321530"}, "221405/3900.00N/07630.00W/010/020/old"},
      {"/010/020/old",
       {"\x01\x1b"
        "7",
        "", "", "x1"},
       "221405/3900.00N/07630.00W/007/020/old"},
      // Longer than the field: refused, not cut to fit.
      {"/object", {"123456", "", "", "S"}, "221405/3900.00N/07630.00W/object"},
      {"/010/020/old", {"0090", "1000", "", "1234567z"}, "221405/3900.00N/07630.00W/010/020/old"},
  };
  for (const Case& c : cases) {
    SetUp();
    Record80 record = MakeRecord("OBJ", '+', c.rest);
    Keys("\r");  // the symbol menu: no key, the symbol stays
    Answer(c.answers);
    Answer({"y"});
    EXPECT_EQ(EditObject(record), "Y") << c.rest;
    EXPECT_EQ(base::RTrim(record.From(19)), c.expected) << c.rest;
    EXPECT_EQ(record.view().size(), 80u);
  }
}

// A power-height-gain or DF-signal field stands where course and speed
// would: a new comment goes after it and the field stays.
TEST_F(Objects, NewCommentKeepsThePhgField) {
  for (const char* field : {"PHG5260/", "DFS2360/"}) {
    SCOPED_TRACE(field);
    SetUp();
    Record80 own = MakeRecord("N0ZLT", '@', std::string("-") + field + "home");
    Keys("\r");
    Answer({"", "", "portable on the hill", "S", "y"});
    ASSERT_EQ(EditObject(own), "Y");
    EXPECT_EQ(own.Get(45, 8), field);
    EXPECT_EQ(base::RTrim(own.From(53)), "portable on the hill");
  }
}

TEST_F(Objects, AnswerLongerThanItsFieldIsRefusedWithTheBeep) {
  Record80 record = MakeRecord("OBJ", '+', "/010/020/old");
  Keys("\r");
  Answer({"0090", "1000", "", "S", "y"});
  ASSERT_EQ(EditObject(record), "Y");
  EXPECT_EQ(record.Get(45, 8), "010/020/");
  EXPECT_EQ(testing::TestSpeaker().tones().size(), 2u) << "one beep for each";
}

// With course and speed the comment starts at column 53, after "/010/020/" in 44-52. That leaves
// 80 - 53 + 1 = 28 columns, so 28 of the 300 typed characters remain and the fields before them
// are untouched.
TEST_F(Objects, HugeCommentStopsAtTheEndOfTheRecord) {
  Record80 record = MakeRecord("OBJ", '+', "/010/020/old");
  Keys("\r");
  Answer({"", "", std::string(300, 'x'), "S", "y"});
  ASSERT_EQ(EditObject(record), "Y");
  EXPECT_EQ(record.From(53), std::string(28, 'x'));
  EXPECT_EQ(record.Get(45, 8), "010/020/");
}

TEST_F(Objects, AreaFieldsFromShapeFillColourAndExtent) {
  struct Case {
    std::string shape, fill, colour;
    std::string expected;  // columns 45-51
  };
  // The cursor stands 0.01 degree north of the centre: latitude extent 7
  // (the whole part of the square root of 61), longitude extent 1.
  const Case cases[] = {
      {"B", "Y", "3", "907/301"},   {"B", "N", "12", "4071201"}, {"C", "Y", "", "507    "},
      {"T", "Y", "0", "807/001"},   {"L", "", "15", "1071501"},  {"X", "N", "9", "/901   "},
      {"B", "Y", "99", "907    "},  {"B", "Y", "a", "907    "},  {"B", "Y", "123", "907    "},
      {"B", "Y", "015", "907    "},  // longer than the field: refused
  };
  for (const Case& c : cases) {
    SetUp();
    station.view_lat = 39;
    station.view_long = 76.5f;
    station.cursor_lat = 39.01f;
    station.cursor_long = 76.5f;
    Record80 record = MakeRecord("AREA", '+', "lobject");
    Keys("\r" + c.shape);
    if (c.shape != "L") Keys(c.fill);
    Answer({c.colour, "", "S", "y"});
    ASSERT_EQ(EditObject(record), "Y") << c.shape << c.colour;
    EXPECT_EQ(record.Get(45, 7), c.expected) << c.shape << c.fill << c.colour;
  }
}

TEST_F(Objects, LineTypeFollowsTheSideOfTheCentre) {
  station.view_long = 76.5f;
  station.cursor_long = 76.6f;  // west of the centre (longitudes grow west): type 6
  Record80 west = MakeRecord("AREA", '+', "l");
  Keys("\rL");
  Answer({"", "", "S", "y"});
  ASSERT_EQ(EditObject(west), "Y");
  EXPECT_EQ(west.At(45), '6');
  // Now smaller than the centre's 76.5, so the line runs to the east and gets type 1.
  station.cursor_long = 76.4f;
  Record80 east = MakeRecord("AREA", '+', "l");
  Keys("\rL");
  Answer({"", "", "S", "y"});
  ASSERT_EQ(EditObject(east), "Y");
  EXPECT_EQ(east.At(45), '1');
}

// The typed course and comment must not reach the caller's record before the final yes, so the
// whole record is compared and not just the fields that were answered.
TEST_F(Objects, OnlyYesAtTheEndChangesTheRecord) {
  const Record80 before = MakeRecord("OBJ", '+', "/010/020/old");
  Record80 record = before;
  Keys("\r");
  Answer({"5", "", "changed", "S", "maybe", "", "n"});
  EXPECT_EQ(EditObject(record), "N");
  EXPECT_EQ(record, before);
  // Two answers that were neither: two beeps before the "n".
  EXPECT_GE(testing::TestSpeaker().tones().size(), 2u);
}

// ---- EnterLatLong ----

TEST_F(Objects, LatitudeAndLongitudeAnswersAreWrittenOverZeros) {
  // The old position has minutes, which shows what the answer is laid over: "39" on zeros gives
  // 3900.00N, while on the old text it would give 3912.34N. The lower-case "w" comes back as "W".
  std::string text = "3712.34N/09551.00W";
  Answer({"39", "07630.50w"});
  EnterLatLong(text);
  EXPECT_EQ(text, "3900.00N/07630.50W");
  text = "3712.34N/09551.00W";
  Answer({"", ""});
  EnterLatLong(text);
  EXPECT_EQ(text, "3712.34N/09551.00W");
}

TEST_F(Objects, MalformedPositionIsRefusedAndAskedAgain) {
  // No digits at all, a latitude beyond 90 degrees, 75 minutes, and a point in the wrong column.
  for (const std::string bad : {"ABC", "9500.00N", "3975.00N", "39.00.00"}) {
    SetUp();
    std::string text = "3712.34N/09551.00W";
    // The position is checked once both parts are answered: the bad latitude is followed by Enter
    // for the longitude, then both questions come again. The single beep shows that only the first
    // round was refused.
    Answer({bad, "", "4000.00S", ""});
    EnterLatLong(text);
    EXPECT_EQ(text, "4000.00S/09551.00W") << bad;
    EXPECT_EQ(testing::TestSpeaker().tones().size(), 1u) << bad;
  }
  std::string text = "3712.34N/09551.00W";
  // Here the longitude is the bad part. Enter alone in the second round brings back the original
  // text, so a refused answer does not become the new default.
  Answer({"", "2000000E", "", ""});
  EnterLatLong(text);
  EXPECT_EQ(text, "3712.34N/09551.00W");
}

// ---- Moving, adding ----

TEST_F(Objects, MyPositionMovesEntryZeroAndMakesItsReportDue) {
  station.own_pos_unset = base::kTrue;
  station.posit_list[0] = MakeRecord("N0ZLT", '@', "/NewUser");
  station.posit_list[0].Put(26, 18, "0000.00N/00000.00W");
  station.posit_period = 400;
  station.next_posit = 5000;
  // The cursor's position is what Enter accepts at the two position questions, so the first two
  // answers can be empty.
  station.cursor_position_text = "4140.00N/07243.00W";
  Answer({"", ""});
  Keys("\r");
  // Course, speed, comment and day-time are passed over with Enter before the yes.
  Answer({"", "", "", "", "y"});
  EnterMyPosition();
  EXPECT_EQ(station.posit_list[0].Get(26, 18), "4140.00N/07243.00W");
  EXPECT_EQ(station.posit_list[0].At(18), '@');
  EXPECT_EQ(station.own_pos_unset, 0);
  EXPECT_EQ(station.posit_period, 5);
  // The position report becomes due now instead of at 5000, and its period drops from 400 to 5, so
  // the new position goes out soon and is repeated quickly.
  EXPECT_EQ(station.next_posit, base::Now());
  EXPECT_EQ(station.hooked_index, -1);
}

TEST_F(Objects, MovedStationBecomesAnOwnObjectDueAtOnce) {
  Stations("!", "-");
  station.cursor_position_text = "4000.00N/07500.00W";
  Keys("\r");
  // Unlike EnterMyPosition, MoveStation asks for no latitude or longitude but takes the cursor's;
  // after the symbol key only the record's own questions follow.
  Answer({"", "", "", "S", "y"});
  MoveStation(1);
  EXPECT_EQ(station.posit_list[1].At(18), '+');
  EXPECT_EQ(station.posit_list[1].Get(26, 18), "4000.00N/07500.00W");
  EXPECT_EQ(station.xmit_interval[1], 5);
  EXPECT_EQ(station.next_xmit[1], base::Now());
}

TEST_F(Objects, AddObjectNeedsTheMapAndAName) {
  station.cursor_position_text = kPosition;
  Answer({"", "", "x"});
  AddObject();  // not on the map: nothing asked
  EXPECT_EQ(station.posit_count, 0);
  EXPECT_EQ(host().keyboard.Available(), true);
  // The refused call left its answers in the queue, and they would otherwise be read by the second
  // call.
  host().keyboard.Clear();
  station.screen_name = "MAP";
  Answer({"", "", "   "});  // a blank name ends it
  AddObject();
  EXPECT_EQ(station.posit_count, 0);
}

// ---- DeleteStation ----

TEST_F(Objects, DeletionRefusesOwnObjectsAndKeepsTheIndexesOnTheirStations) {
  Stations("!+!!", "----");
  station.tracking_index = 4;
  station.alarm_index = 1;
  station.special_mark[3] = base::kTrue;
  EXPECT_FALSE(DeleteStation(2));  // own transmitted object: kill it instead
  EXPECT_EQ(station.posit_count, 4);
  EXPECT_TRUE(ShowsText(23, 2, "KILL vice DELETE your own OBJ"));
  EXPECT_FALSE(DeleteStation(0));  // the own station stays
  EXPECT_TRUE(DeleteStation(1));
  EXPECT_EQ(station.posit_count, 3);
  EXPECT_EQ(station.posit_list[1].Get(1, 4), "K2AB");
  EXPECT_EQ(station.special_mark[2], base::kTrue);
  EXPECT_EQ(station.tracking_index, 3);  // still K4AB
  EXPECT_EQ(station.alarm_index, -1);    // its station is gone
  EXPECT_TRUE(station.posit_list[4].IsBlank());
  EXPECT_TRUE(DeleteStation(3));  // the tracked one
  EXPECT_EQ(station.tracking_index, -1);
  // An own object at entry 1 is refused like any other.
  SetUp();
  Stations("+!", "--");
  EXPECT_FALSE(DeleteStation(1));
  EXPECT_EQ(station.posit_count, 2);
  EXPECT_EQ(station.posit_list[1].At(18), '+');
}

TEST_F(Objects, DeferredFixFollowsTheDeletion) {
  struct Case {
    float deferred;
    int deleted;
    float expected;
  };
  // An index behind the deleted entry goes down by one (3 becomes 2), one on it becomes -1, and
  // one before it stays.
  for (const Case c : {Case{3, 1, 2}, Case{2, 1, 1}, Case{2, 2, -1}, Case{1, 3, 1}}) {
    SetUp();
    Stations("!!!", "---");
    station.deferred_index = c.deferred;
    station.hooked_index = 2;
    ASSERT_TRUE(DeleteStation(c.deleted));
    EXPECT_EQ(station.deferred_index, c.expected) << c.deferred << " " << c.deleted;
    EXPECT_EQ(station.hooked_index, -1);
  }
}

// ---- CMDS ----

TEST_F(Objects, CmdsLettersChangeTheEntry) {
  struct Case {
    char kind;
    std::string answer;
    bool uplinks_on;
    char kind_after;
    bool due_now;
  };
  // K and Q act only on an own transmitted object: K turns '+' into '_' and still makes it due, Q
  // turns it into '*' and sends nothing. U makes '+' of a received entry in either case, but it is
  // due only while uplinks are on. Z is no command.
  const Case cases[] = {
      {'+', "K", true, '_', true},  {'*', "K", true, '*', false},  {'!', "K", true, '!', false},
      {'+', "Q", true, '*', false}, {'_', "Q", true, '_', false},  {'!', "U", true, '+', true},
      {'!', "U", false, '+', false}, {'*', "u", true, '+', true},  {'+', "Z", true, '+', false},
  };
  for (const Case& c : cases) {
    SetUp();
    station.screen_name = "POSITS";
    station.uplinks_on = base::Flag(c.uplinks_on);
    Stations(std::string(1, c.kind), "-");
    Keys(c.answer);
    PositCommands(1);
    EXPECT_EQ(station.posit_list[1].At(18), c.kind_after) << c.kind << c.answer;
    EXPECT_EQ(station.next_xmit[1] == base::Now(), c.due_now) << c.kind << c.answer;
    if (c.due_now) {
      EXPECT_EQ(station.xmit_interval[1], 8);
    }
  }
}

// Entry 0 keeps its '@' under the letters that change the kind of other entries.
TEST_F(Objects, OwnStationIsNeverUplinkedOrKilled) {
  station.screen_name = "POSITS";
  station.posit_list[0] = MakeRecord("N0ZLT", '@', "/home");
  for (const char* letter : {"U", "K", "Q"}) {
    Keys(letter);
    PositCommands(0);
    EXPECT_EQ(station.posit_list[0].At(18), '@') << letter;
  }
}

TEST_F(Objects, MarkTrackAndAlarmToggleAndShowInTheRow) {
  station.screen_name = "POSITS";
  Stations("!!", "--");
  ShowPosits();
  Keys("T");
  PositCommands(2);
  EXPECT_EQ(station.tracking_index, 2);
  EXPECT_TRUE(ShowsText(7, 10, "T"));
  // A station update of the tracked entry keeps its flag on the row.
  station.found_index = 2;
  ui::RefreshListLine(station.posit_list[2].view(), " Pos", 1);
  EXPECT_TRUE(ShowsText(7, 10, "T"));
  Keys("T");
  PositCommands(2);
  EXPECT_EQ(station.tracking_index, -1);
  Keys("#");
  PositCommands(1);
  EXPECT_EQ(station.special_mark[1], base::kTrue);
  EXPECT_TRUE(ShowsText(6, 10, "#"));
  station.alarm_raised = base::kTrue;
  Keys("AA");
  PositCommands(1);
  EXPECT_EQ(station.alarm_index, 1);
  PositCommands(1);
  EXPECT_EQ(station.alarm_index, -1);
  EXPECT_EQ(station.alarm_raised, 0);
}

TEST_F(Objects, CmdsDoNothingOutsideTheListOrOnSelectedTypes) {
  station.screen_name = "POSITS";
  Stations("+", "-");
  Keys("K");
  PositCommands(2);  // past the list: the key is not taken
  PositCommands(-2);
  EXPECT_TRUE(host().keyboard.Available());
  // The same K is still waiting. Had the command taken it on this screen, the '+' of entry 1 would
  // have become '_'.
  ShowSelectedTypes('-');
  PositCommands(1);
  EXPECT_TRUE(host().keyboard.Available());
  EXPECT_EQ(station.posit_list[1].At(18), '+');
}

TEST_F(Objects, CmdsDeleteMovesTheRowsUp) {
  station.screen_name = "POSITS";
  Stations("!!!", "---");
  ShowPosits();
  const int cursor_y = station.list_cursor_y;
  Keys("D");
  PositCommands(2);
  EXPECT_EQ(station.posit_count, 2);
  EXPECT_TRUE(ShowsText(7, 1, "K3AB"));
  EXPECT_TRUE(ShowsText(8, 1, std::string(40, ' ')));
  EXPECT_EQ(station.list_cursor_y, cursor_y);
}

// A refused deletion (an own live object) leaves the list and the cursor
// where they were, the cursor on the object's row.
TEST_F(Objects, CmdsRefusedDeleteLeavesTheCursorOnItsRow) {
  station.screen_name = "POSITS";
  Stations("!+!", "---");
  ShowPosits();
  const int cursor_y = station.list_cursor_y;
  Keys("D");
  PositCommands(2);
  EXPECT_EQ(station.posit_count, 3);
  EXPECT_TRUE(ShowsText(7, 1, "K2AB"));
  EXPECT_TRUE(ShowsText(8, 1, "K3AB"));
  EXPECT_EQ(station.list_cursor_y, cursor_y);
}

TEST_F(Objects, LListShowsTheStationsBeaconsOrDeletesItsEntry) {
  station.latest_list[1].Assign("N4ABC     221405 Beacon text only");
  station.latest_count = 1;
  station.latest_index = 1;
  station.screen_name = "LSL";
  Keys("A");
  LatestCommands();
  EXPECT_EQ(station.screen_name, "ALL");
  EXPECT_EQ(station.posit_count, 0);
  Keys("D");
  // Index and screen are set again because the A command left the list for the ALL screen.
  station.latest_index = 1;
  station.screen_name = "LSL";
  LatestCommands();
  EXPECT_EQ(station.latest_count, 0);
}

// ---- Panel, range, weather stations ----

TEST_F(Objects, PanelShowsTheStationItsBeaconAndHourlyCounts) {
  Stations("!", "-");
  station.latest_list[1].Assign("K1AB      221405 Hello from K1AB");
  station.header_list[1].Assign(" K1AB>ZOLT,RELAY*:");
  station.latest_count = 1;
  station.hour_index = 2;
  // The first subscript is the hour and the second the entry. Hour 2 therefore shows "03" first,
  // and an hour with nothing heard shows a dot.
  station.heard_counts[2][1] = 3;
  station.hooked_index = 1;
  ShowHooked(1);
  EXPECT_TRUE(ShowsText(22, 1, " Hooked K1AB"));
  EXPECT_TRUE(ShowsText(22, 18, ">ZOLT,RELAY*:"));
  EXPECT_TRUE(ShowsText(22, 42, " Heard: 03  . "));
  EXPECT_TRUE(ShowsText(23, 1, " Pos:!221405/3900.00N/07630.00W-"));
  EXPECT_TRUE(testing::FramedRowShows(24, 1, " Bcn:Hello from K1AB"));
  EXPECT_TRUE(FramedRowShows(25, 1, " HOOKED CMDS:"));
  // Without a hook the same panel is titled for the cursor, and the commands row, which applies to
  // a hooked station, is blanked.
  station.hooked_index = -1;
  ShowHooked(1);
  EXPECT_TRUE(ShowsText(22, 1, " Cursr@ K1AB"));
  EXPECT_TRUE(ShowsText(25, 1, std::string(80, ' ')));
}

TEST_F(Objects, StationHeardWithoutAPositionShowsItsCallAndBeacon) {
  station.latest_list[1].Assign("N4ABC     221405 Beacon text only");
  station.latest_count = 1;
  station.hour_index = 1;
  station.heard_counts[1][1] = 12;
  ShowHeardOnly(1);
  EXPECT_TRUE(ShowsText(22, 1, " CALL:  N4ABC"));
  EXPECT_TRUE(ShowsText(22, 42, " Heard: 12 "));
  EXPECT_TRUE(ShowsText(24, 1, " Bcn:Beacon text only"));
}

TEST(RangeForSymbol, HeldToTheLimitsOfTheSymbol) {
  struct Case {
    char symbol;
    float range, expected;
  };
  // Ranges are held at both ends: 'q' raises 64 to 128 and lowers 2048 to 512, while a range
  // within the limits, such as 600 for 'i', passes unchanged.
  for (const Case c : {Case{'c', 8, 1024}, Case{'i', 8192, 1024}, Case{'i', 600, 600}, Case{'q', 64, 128},
                       Case{'q', 2048, 512}, Case{'?', 2, 8}, Case{'-', 4096, 64}, Case{'-', 16, 16}})
    EXPECT_EQ(RangeForSymbol(c.symbol, c.range), c.expected) << c.symbol << " " << c.range;
}

TEST_F(Objects, NextWeatherStationCyclesThroughTheWeatherEntries) {
  Stations("!!!!", "_-_-");
  // Entries 1 and 3 carry the weather symbol. After the last one the index is -1 for one call,
  // which marks the end of the round, and the next call starts again at 1.
  for (const float expected : {1.0f, 3.0f, -1.0f, 1.0f}) {
    NextWxStation();
    EXPECT_EQ(station.wx_scan_index, expected);
    EXPECT_EQ(station.hooked_index, -1);
  }
}

// ---- DF bearing and power-height-gain of the own record ----

TEST(PhgDigits, FiguresBecomeDigits) {
  struct Case {
    int mode;
    map::TypedPhg typed;
    std::string expected;
  };
  // In mode 1 the first digit follows the square root of its figure (10 gives 3) and is held to
  // 1-9; in mode 0 the figure itself is used, up to 9, and may be 0. The second digit counts
  // doublings of ten (20 gives 1), and the fourth counts steps of 45 degrees (90 gives 2, at most
  // 8).
  const Case cases[] = {
      {1, {}, "3130"},                   {1, {10, 10, 3, 0}, "3030"},  {1, {100, 5000, 9, 360}, "9998"},
      {1, {-5, -20, 0.5f, 90}, "1002"},  {1, {1e9f, 1e9f, 1e9f, 1e9f}, "9998"},
      {0, {0, 20, 3, 0}, "0130"},        {0, {12, 20, 3, 45}, "9131"},
  };
  for (const Case& c : cases) EXPECT_EQ(map::PhgDigits(c.mode, c.typed), c.expected) << c.expected;
}

TEST_F(Objects, RelativeBearingAddsTheOwnCourse) {
  Record80 own = MakeRecord("N0ZLT", '@', ">300/020/mobile");
  // The R makes the bearing relative to the course of 300 in the record: 300 + 90 = 390, which
  // wraps to 030.
  Answer({"90R"});
  Keys("5P");
  Answer({"146.52"});
  map::EnterDfBearing(own);
  EXPECT_EQ(own.At(44), '\\');
  // The frequency follows the whole tag.
  EXPECT_EQ(base::RTrim(own.From(52)), "/030/905/DF-BRG/QAL on 146.52");
  EXPECT_EQ(station.beam_heading_time, 0);  // permanent
}

TEST_F(Objects, TemporaryBeamHeadingIsCancelledAfterThreeHours) {
  station.posit_list[0] = MakeRecord("N0ZLT", '@', "/home");
  station.update_record = station.posit_list[0];
  Answer({"45"});
  Keys("\rT");
  Answer({""});
  base::Record80 own = station.posit_list[0];
  map::EnterDfBearing(own);
  // EnterDfBearing changed a copy; CancelOldBeamHeading works on entry 0, so the copy has to be
  // put back first.
  station.posit_list[0] = own;
  EXPECT_EQ(base::RTrim(station.posit_list[0].From(52)), "/045/908/DF-BRG/QAL");
  EXPECT_EQ(station.next_posit, base::Now());
  // Ten seconds short of the 10800 of three hours, the heading stays; the later 20 seconds pass
  // the limit by ten.
  host().driver->Sleep(3 * 3600 - 10);
  map::CancelOldBeamHeading();
  EXPECT_EQ(station.posit_list[0].Get(52, 4), "/045");
  host().driver->Sleep(20);
  map::CancelOldBeamHeading();
  EXPECT_EQ(base::RTrim(station.posit_list[0].From(45)), "Beam heading canceled after 3 hours");
}

// A direction-finder object: its bearing goes into its own record, and the
// own station's beam-heading timer, report schedule and weather stay.
TEST_F(Objects, DfObjectLeavesTheOwnRecordAndItsTimersAlone) {
  station.posit_list[0] = MakeRecord("N0ZLT", '@', "/home");
  const Record80 own_before = station.posit_list[0];
  station.posit_period = 600;
  station.next_posit = 5000;
  station.wx_on = base::kTrue;
  Record80 object = MakeRecord("FOX", '+', "\\000/000/hunt");
  Keys("\r");                  // the symbol menu: the DF symbol stays
  Answer({"", ""});            // course and speed kept
  Answer({"120"});             // the bearing
  Keys("6");                   // its quality
  Answer({"", "", "S", "y"});  // no frequency, comment kept, same time, accepted
  ASSERT_EQ(EditObject(object), "Y");
  EXPECT_EQ(object.Get(52, 19), "/120/906/DF-BRG/QAL");
  EXPECT_EQ(station.beam_heading_time, 0);
  EXPECT_EQ(station.posit_period, 600);
  EXPECT_EQ(station.next_posit, 5000);
  EXPECT_EQ(station.wx_on, base::kTrue);
  EXPECT_EQ(station.posit_list[0], own_before);
  host().driver->Sleep(3 * 3600 + 10);
  map::CancelOldBeamHeading();
  EXPECT_EQ(station.posit_list[0], own_before);
}

TEST_F(Objects, OmniReportAsksTheSignalAndWritesDfs) {
  Record80 own = MakeRecord("N0ZLT", '@', "/home qth");
  // Enter instead of a bearing selects the omni report. The 7 is the signal and becomes the first
  // digit; the other three questions keep their defaults, 130.
  Answer({"", "7", "", "", ""});
  map::EnterDfBearing(own);
  EXPECT_EQ(base::RTrim(own.From(45)), "DFS7130/000/000/");
}

}  // namespace
}  // namespace zolt::screens

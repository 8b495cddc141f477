// The DF and range plots: DF units on the auxiliary port, DF signal discs and
// the heard filters, power-height-gain circles of all stations, range rings
// with their readout, Maidenhead grid lines, the chart grid, fade points and
// the channel-load notice.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>

#include "../base/test_host.h"
#include "base/screen_geometry.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "core/keys.h"
#include "core/main_loop.h"
#include "decode/auxiliary.h"
#include "link/serial_link.h"
#include "map/map_files.h"
#include "map/plot.h"
#include "map/projection.h"
#include "map/range_plots.h"
#include "map/symbols.h"
#include "map_fixture.h"
#include "nav/df_unit.h"
#include "nav/grid.h"
#include "platform/ega.h"
#include "platform/host.h"
#include "platform/serial.h"

namespace zolt::map {
namespace {

using base::Record80;
using platform::host;
using testing::FramedRowShows;
using testing::ShowsText;
using namespace platform::colour;

// Drives the plots end to end: a test fills the shared station state, calls a plot function or
// types its menu keys, then reads pixels and text back from the host's drawing page. The plots
// take their input from that one state and not from arguments, so InstallTestHost or the map
// fixture has to run before a test sets any field. Small builders supply the view and the
// 80-column position records. Expected pixels are mostly worked out with the projection the plots'
// view uses, so the view must be in place before a position is converted.
int PixelAt(int x, int y) { return host().ega.Drawing().At(x, y); }
int ScreenX(float lon) { return static_cast<int>(std::lround(ProjectX(lon))); }
int ScreenY(float lat) { return static_cast<int>(std::lround(ProjectY(lat))); }

// Whether any pixel of a small square around (x, y) has the colour.
bool NearColour(int x, int y, int colour, int reach = 1) {
  // The square is 2 * reach + 1 pixels wide, so the default looks at 9 pixels and absorbs rounding
  // of a circle's edge; reach 0 tests the single pixel.
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (PixelAt(x + dx, y + dy) == colour) return true;
  return false;
}

// ShowsText for a row with a frame around it: the frame's top and bottom
// lines and its sides are left out of the comparison.
bool ShowsInFrame(int row, int column, const std::string& text) {
  const auto& ega = host().ega;
  // The expected text is printed on a scratch screen with the same mode and row count, so the
  // comparison is of glyph pixels and colour. Text in the right place but in another colour than
  // the scratch screen prints with does not match.
  platform::Ega reference;
  reference.SetMode(ega.mode());
  reference.SetTextRows(ega.text_rows());
  reference.Locate(row, column);
  reference.Print(text);
  const int h = ega.row_height();
  // The first and last character cells are skipped as well as the frame lines: text at column 17
  // starts at x 128, but the comparison starts at x 136. Only the characters in between decide the
  // result.
  for (int y = (row - 1) * h + 1; y < row * h - 2; ++y)
    for (int x = (column - 1) * 8 + 8; x < (column - 2 + static_cast<int>(text.size())) * 8; ++x)
      if (ega.Drawing().At(x, y) != reference.page(0).At(x, y)) return false;
  return true;
}

// The projection a redraw leaves for a view.
void SetView(float lat, float lon, float range) {
  // For tests that call a plot directly, with no redraw before it to fill in these fields. The
  // cursor starts at the centre of the view, so a test that needs it elsewhere moves it
  // afterwards.
  auto& s = station;
  s.view_lat = lat;
  s.view_long = lon;
  s.view_range = range;
  s.cursor_lat = lat;
  s.cursor_long = lon;
  s.cos_view_lat = std::cos(lat / 57.296f);
  // Range 64 gives 156.25 pixels per degree, range 512 about 19.5.
  s.pixels_per_degree = 10000 / range;
  // The cosine narrows a degree of longitude towards the poles: at latitude 60 the factor is half
  // of what it is on the equator.
  s.x_scale = 1.3714286f * s.cos_view_lat;
  s.vertical_ppd = s.pixels_per_degree;
  // The mark is a screen position separate from the cursor's latitude and longitude; (320, 175) is
  // the centre of the view.
  s.cursor_mark_x = 320;
  s.cursor_mark_y = 175;
}

std::string Minutes(float value, int degree_digits, char positive, char negative) {
  const float a = std::fabs(value);
  const int deg = static_cast<int>(a);
  std::ostringstream text;
  // The fill character stays in force but setw holds for one item, so the width is set again for
  // the minutes; 5 keeps the leading zero, as in 05.00.
  text << std::setfill('0') << std::setw(degree_digits) << deg << std::setw(5) << std::fixed
       << std::setprecision(2) << (a - deg) * 60 << (value < 0 ? negative : positive);
  return text.str();
}

// A PositList record heard and reported "now" (the 14th, 10:00).
Record80 Station(const std::string& call, float lat, float lon, const std::string& extension,
                 char symbol = '|') {
  // Columns count from 1 and the fields adjoin: call 1-10, time received 11-17, report time 18-25,
  // latitude 26-33, longitude 35-43, symbol 44, extension 45-51. West is the positive longitude,
  // hence the W for values above zero.
  Record80 r;
  r.Put(1, 10, call);
  r.Put(11, 7, "141000 ");
  r.Put(18, 8, "@141000/");
  r.Put(26, 8, Minutes(lat, 2, 'N', 'S'));
  r.SetAt(34, '/');
  r.Put(35, 9, Minutes(lon, 3, 'W', 'E'));
  r.SetAt(44, symbol);
  r.Put(45, 7, extension);
  return r;
}

// The count goes up before the record is stored, so the first station lands in slot 1. Slot 0 is
// left to the own station, which the tests write directly.
void AddStation(const Record80& r) {
  auto& s = station;
  s.posit_count += 1;
  s.posit_list[static_cast<int>(s.posit_count)] = r;
}

// ---- DF units ----

struct DfCase {
  // Also becomes the name of the generated test, so it must be unique and contain only letters,
  // digits or underscores.
  const char* name;
  float unit;  // DfOn: 99 for the Doppler unit, 1 for the letter design
  const char* data;
  // Seconds over which the hits are counted; the same letters give fewer hits over a longer
  // interval.
  float interval_s;
  const char* own_course;  // own record columns 45-47 (added with a GPS)
  bool gps;
  const char* text;  // expected DF text
};

class DfUnit : public ::testing::TestWithParam<DfCase> {};

// The result reads bearing, slash, one digit of hits, two digits of quality: 090/808 is 090
// degrees, 8 hits, quality 08. The same text must appear in the return value, the own record and
// the notice on row 1.
TEST_P(DfUnit, AveragesTheReadingsIntoBearingHitsAndQuality) {
  const DfCase& c = GetParam();
  testing::InstallTestHost();
  auto& s = station;
  s.df_on = c.unit;
  s.aux_interval = c.interval_s;
  s.gps_on = c.gps ? base::kTrue : 0;
  auto port = std::make_unique<platform::MemorySerialPort>();
  port->Feed(c.data);
  host().aux_port = std::move(port);
  Record80 own = Station("N0CALL", 40, 100, std::string(c.own_course) + "/000");
  const Record80 before = own;
  EXPECT_EQ(nav::ReadDfUnit(own, 5), c.text);
  // Without a usable reading the record must come back untouched, so that an old position or
  // symbol is not overwritten by an empty bearing.
  if (std::string(c.text) == "none") {
    EXPECT_EQ(own, before);
  } else {
    EXPECT_EQ(own.At(44), '\\');
    // The bearing text with its slash fills columns 52-59 and the unit's name follows from column
    // 60, directly after the course and speed in 45-51.
    EXPECT_EQ(own.Get(52, 8), "/" + std::string(c.text));
    EXPECT_EQ(own.Get(60, 9), c.unit == 99 ? "/DSInc DF" : "/Q9DFX DF");
    EXPECT_TRUE(ShowsInFrame(1, 17, " DF Bearing/Hits-Quality = " + std::string(c.text)));
    // The two sides of the frame: 34 characters from column 17 cover x 128 to 399, and the right
    // side stands just past them.
    EXPECT_EQ(PixelAt(132, 5), kLightMagenta);
    EXPECT_EQ(PixelAt(402, 5), kLightMagenta);
  }
}

// Hits are a rate with a ceiling: four letters in ten seconds give 0, two in one second give 2,
// twelve in one second stop at 8. Spread lowers the quality: DDDD gives 08, while DDEE averages to
// 101 with 07. The own course is added modulo 360, so 300 and 90 make 030. A Doppler reading of
// 400 is dropped before averaging.
INSTANTIATE_TEST_SUITE_P(
    Readings, DfUnit,
    ::testing::Values(DfCase{"DopplerAverage", 99, "080\r\n100\r\n", 10, "000", false, "090/007"},
                      DfCase{"DopplerSkipsOverRange", 99, "400\r\n080\r\n100\r\n", 10, "000", false,
                             "090/007"},
                      DfCase{"DopplerHitsFourPerReading", 99, "090\r\n090\r\n090\r\n090\r\n090\r\n", 2, "000",
                             false, "090/808"},
                      DfCase{"FourEqualLettersInTenSeconds", 1, "DDDD", 10, "000", false, "090/008"},
                      DfCase{"SpreadLettersLowerTheQuality", 1, "DDEE", 1, "000", false, "101/407"},
                      DfCase{"HitsAtMostEight", 1, "DDDDDDDDDDDD", 1, "000", false, "090/808"},
                      DfCase{"GraveAccentRowCountsBackwards", 1, "ll", 1, "000", false, "090/208"},
                      DfCase{"OwnCourseAddedWithGps", 99, "080\r\n100\r\n", 10, "300", true, "030/007"},
                      DfCase{"OwnCourseIgnoredWithoutGps", 99, "080\r\n100\r\n", 10, "300", false, "090/007"},
                      DfCase{"NoReadingsGiveNone", 1, "xyz12", 10, "000", false, "none"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second argument is compared with aux_xmit_period: 601 against 600 brings the next report
// forward, exactly 600 does not. The 99999 lies beyond the last second of a day, so an unchanged
// value shows that nothing was made due.
TEST(DfUnitPort, DropsABackedUpPortAndMakesTheReportDueAfterALongGap) {
  testing::InstallTestHost();
  auto& s = station;
  s.df_on = 1;
  s.aux_interval = 10;
  s.aux_xmit_period = 600;
  s.next_posit = 99999;
  auto port = std::make_unique<platform::MemorySerialPort>();
  port->Feed(std::string(300, 'D'));
  // Taken before the port moves into the host, which owns it from then on; the reference lets the
  // test feed more data and stays valid only while the host keeps this port.
  auto& raw = *port;
  host().aux_port = std::move(port);
  Record80 own = Station("N0CALL", 40, 100, "000/000");
  // 300 waiting: one block of 80 goes, 220 letters are read.
  EXPECT_EQ(nav::ReadDfUnit(own, 601), "090/808");
  EXPECT_EQ(raw.Available(), 0);
  EXPECT_LE(s.next_posit, host().clock->SecondsSinceMidnight());
  s.next_posit = 99999;
  raw.Feed("DDDD");
  nav::ReadDfUnit(own, 600);
  EXPECT_EQ(s.next_posit, 99999);
}

TEST(DfUnitPort, AuxiliaryPollPutsTheBearingIntoTheOwnStation) {
  testing::InstallTestHost(testing::Reading(2023, 6, 14, 10, 0));
  auto& s = station;
  s.df_on = 1;
  s.aux_interval = 10;
  // With the clock at 10:00 a last poll at 0 is far more than the 10-second interval ago, so the
  // poll is due at once.
  s.aux_poll_time = 0;
  s.posit_list[0] = Station("N0CALL", 40, 100, "PHG5130/");
  s.posit_count = 0;
  auto port = std::make_unique<platform::MemorySerialPort>();
  port->Feed("DDDD");
  host().aux_port = std::move(port);
  decode::PollAuxiliary();
  EXPECT_EQ(s.posit_list[0].At(44), '\\');
  // Eight columns of bearing text and nine of unit name, 17 in all.
  EXPECT_EQ(s.posit_list[0].Get(52, 17), "/090/008/Q9DFX DF");
  EXPECT_NEAR(s.aux_poll_time, host().clock->SecondsSinceMidnight(), 1.5);
}

// ---- Channel load ----

struct LoadCase {
  // The percentage is packets times 200 over seconds, cut to a whole number: 16 in 100 seconds is
  // 32, and 500 in 700 seconds is 142, not 143.
  float count, seconds;
  int percent;
  int colour;  // frame colour; 0 when no notice is shown
};

class ChannelLoadNotice : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ChannelLoadNotice, ShowsLoadsAboveThirtyPercentInTheirColour) {
  const LoadCase& c = GetParam();
  testing::InstallTestHost(testing::Reading(2023, 6, 14, 0, 0, 10));
  auto& s = station;
  const float now = host().clock->SecondsSinceMidnight();
  s.load_time = now - c.seconds;
  // The clock stands at 10 seconds past midnight, so a check 20 seconds ago gives -10 and is
  // stored as 86390. The load function has to undo this wrap to get 20 seconds again.
  if (s.load_time < 0) s.load_time += 86400;  // counted from before midnight
  s.packet_count = c.count;
  ChannelLoad();
  const int row = s.bottom_row;
  const std::string notice = " Channel Load is at " + std::to_string(c.percent) + " % ";
  // Colour 0 means the notice must be absent, so this asks for the text to be missing, and the
  // next check for a black pixel where the frame's left side would be: column 53 starts at x 416.
  EXPECT_EQ(FramedRowShows(row, 53, notice), c.colour != 0);
  EXPECT_EQ(PixelAt(416, base::RowTop(row) + 4), c.colour);
  // Count and time restart even when no notice is shown; otherwise a quiet or overlong period
  // would be counted into the next one.
  EXPECT_EQ(s.packet_count, 0);
  EXPECT_FLOAT_EQ(s.load_time, now);
}

INSTANTIATE_TEST_SUITE_P(Loads, ChannelLoadNotice,
                         ::testing::Values(LoadCase{10, 100, 20, 0}, LoadCase{16, 100, 32, kLightGreen},
                                           LoadCase{35, 100, 70, kYellow}, LoadCase{50, 100, 100, kLightRed},
                                           LoadCase{9, 20, 90, kYellow},  // across midnight
                                           LoadCase{500, 700, 142, 0}));  // too long since the last check

// Zero seconds gives 0 instead of a division by zero, whatever the packet count.
TEST(ChannelLoadNotice, PercentOfNothingIsNothing) {
  EXPECT_EQ(ChannelLoadPercent(5, 0), 0);
  EXPECT_EQ(ChannelLoadPercent(3, 20), 30);
}

// ---- Range rings ----

struct RingCase {
  // West is positive, so an offset of +0.5 in longitude reads as bearing 270 and -0.5 as 090.
  float dlat, dlon;  // cursor offset from the centre, degrees (west positive)
  const char* readout;
};

class RangeRingReadout : public ::testing::TestWithParam<RingCase> {};

TEST_P(RangeRingReadout, GivesBearingAndDistanceToTheCursor) {
  const RingCase& c = GetParam();
  testing::InstallTestHost();
  // Centred on the equator, where a degree of longitude is as long as one of latitude: half a
  // degree reads 36 mi in either direction, and on the diagonal 36 times the square root of 2,
  // which rounds to 51.
  SetView(0, 100, 64);
  station.cursor_lat = c.dlat;
  station.cursor_long = 100 + c.dlon;
  RangeRings();
  EXPECT_TRUE(ShowsText(4, 1, c.readout)) << c.readout;
  EXPECT_EQ(PixelAt(126, 20), kLightBlue);
}

INSTANTIATE_TEST_SUITE_P(
    Cursor, RangeRingReadout,
    ::testing::Values(RingCase{0.5f, 0, " B/R 000 36 mi"}, RingCase{-0.5f, 0, " B/R 180 36 mi"},
                      RingCase{0, 0.5f, " B/R 270 36 mi"}, RingCase{0, -0.5f, " B/R 090 36 mi"},
                      RingCase{0.5f, -0.5f, " B/R 045 51 mi"}, RingCase{0.5f, 0.5f, " B/R 315 51 mi"},
                      RingCase{0, 0, " B/R 000 0 mi"}));

TEST(RangeRings, CirclesOfTheViewRangeAndHalfOfIt) {
  testing::InstallTestHost();
  SetView(40, 100, 64);
  // The line to the cursor follows this mark, so moving it alone is enough to give the line a
  // length of 80 pixels.
  station.cursor_mark_x = 400;
  RangeRings();
  // A dashed line to the cursor mark.
  int lit = 0;
  // The 76 pixels strictly between the centre and the mark are counted; a dashed line lights about
  // half of them, so a solid or missing line falls outside the limits.
  for (int x = 322; x < 398; ++x) lit += PixelAt(x, 175) == kLightGrey;
  EXPECT_GT(lit, 30);
  EXPECT_LT(lit, 46);
  // 64 miles at 156.25 pixels per degree: 196 pixels; half: 98.
  EXPECT_TRUE(NearColour(320 + 196, 175, kLightGrey));
  EXPECT_TRUE(NearColour(320 - 98, 175, kLightGrey));
  // Between the two circles and past the end of the dashed line, so it stays black.
  EXPECT_EQ(PixelAt(320 + 150, 175), 0);
}

TEST(RangeRings, NoReadoutFromRange512) {
  testing::InstallTestHost();
  SetView(40, 100, 512);
  // Off the centre by a degree, so the missing readout is due to the range and not to a distance
  // of zero.
  station.cursor_lat = 41;
  RangeRings();
  EXPECT_FALSE(ShowsText(4, 1, " B/R "));
  EXPECT_EQ(PixelAt(126, 20), 0);
}

// ---- Grid lines ----

TEST(GridLines, TwoByOneDegreeAtRange512) {
  testing::InstallTestHost();
  SetView(40.5f, 100.5f, 512);
  const std::string locator = GridLines();
  // Latitude lines on every whole degree, longitude lines on even degrees.
  EXPECT_EQ(PixelAt(10, ScreenY(40)), kBlue);
  EXPECT_EQ(PixelAt(10, ScreenY(41)), kBlue);
  EXPECT_EQ(PixelAt(10, ScreenY(40.5f)), 0);
  EXPECT_EQ(PixelAt(ScreenX(100), 330), kBlue);
  EXPECT_EQ(PixelAt(ScreenX(102), 330), kBlue);
  EXPECT_EQ(PixelAt(ScreenX(101), 330), 0);
  EXPECT_EQ(locator, nav::MaidenheadLocator(40.5f, 100.5f));
  EXPECT_TRUE(ShowsText(4, 1, " Grid-SQ " + locator));
  // The locator uses the same place on the screen as the range rings' readout; the frame colour
  // tells them apart, light green here and light blue there.
  EXPECT_EQ(PixelAt(126, 20), kLightGreen);
}

// At this range the lines widen from squares to fields, so latitude 41 and longitude 102 must be
// black: 102 had a line at range 512.
TEST(GridLines, TwentyByTenDegreesAtRange1024) {
  testing::InstallTestHost();
  SetView(45, 110, 1024);
  GridLines();
  EXPECT_EQ(PixelAt(10, ScreenY(40)), kBlue);
  EXPECT_EQ(PixelAt(10, ScreenY(50)), kBlue);
  EXPECT_EQ(PixelAt(10, ScreenY(41)), 0);
  EXPECT_EQ(PixelAt(ScreenX(100), 330), kBlue);
  EXPECT_EQ(PixelAt(ScreenX(120), 330), kBlue);
  EXPECT_EQ(PixelAt(ScreenX(110), 330), 0);
  EXPECT_EQ(PixelAt(ScreenX(102), 330), 0);
}

// ---- Chart grid ----

class ChartGridTest : public testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    // ALBANY: north edge 43, west edge 74, 4 columns, 2 rows.
    WriteFile("CAPGRID.dat", "ALBANY 43.00 74.00  4  2\nBOSTON 43.00 72.00  8  4\n");
    station.screen_name = "MAP";
  }
};

TEST_F(ChartGridTest, NumbersTheCellsOfTheChartHoldingTheCursor) {
  SetView(42.75f, 73.5f, 64);
  ChartGrid();
  // The chart outline in yellow.
  EXPECT_EQ(PixelAt(ScreenX(74), ScreenY(42.8f)), kYellow);
  EXPECT_EQ(PixelAt(ScreenX(73.5f), ScreenY(42.5f)), kYellow);
  // Cell 6 (row 2, column 2) ends just left of its south-east corner, a row up.
  const float x = ProjectX(74 - 0.5f), y = ProjectY(43 - 0.5f);
  const int row = static_cast<int>(std::nearbyint(y / station.row_height - 1));
  // Three columns back from the corner, the width of the right-aligned number.
  const int column = static_cast<int>(std::nearbyint(x / 8 - 3));
  EXPECT_TRUE(ShowsText(row, column, "  6"));
  // Quarter-degree lines solid at range 64, no eighth-degree lines.
  EXPECT_EQ(PixelAt(ScreenX(73.25f), 30), kLightMagenta);
  EXPECT_EQ(PixelAt(ScreenX(73.125f), 30), 0);
}

TEST_F(ChartGridTest, CursorOnAChartEdgeSelectsNoChart) {
  SetView(42.75f, 73.5f, 64);
  // Latitude 43 is exactly the chart's north edge; the chart's limits do not count as inside.
  station.cursor_lat = 43;
  ChartGrid();
  const float x = ProjectX(74 - 0.5f), y = ProjectY(43 - 0.5f);
  const int row = static_cast<int>(std::nearbyint(y / station.row_height - 1));
  const int column = static_cast<int>(std::nearbyint(x / 8 - 3));
  EXPECT_FALSE(ShowsText(row, column, "  6"));
}

TEST_F(ChartGridTest, DottedEighthsAtShortRangesAndNamesAtLongOnes) {
  SetView(42.75f, 73.5f, 16);
  ChartGrid();
  // An eighth-degree line: one pixel in four.
  int lit = 0;
  // 32 rows at one lit pixel in four give exactly 8, wherever in the pattern the first row falls.
  for (int y = 30; y < 62; ++y) lit += PixelAt(ScreenX(73.625f), y) == kLightMagenta;
  EXPECT_EQ(lit, 8);

  host().ega.Cls();
  // At 128 the quarter-degree lines are gone and the charts carry their names; the column below is
  // six back because BOSTON has six letters.
  SetView(42, 73, 128);
  // The list is read once: the file may go afterwards.
  std::filesystem::remove(root_ / "CAPGRID.dat");
  ChartGrid();
  const float x = ProjectX(72), y = ProjectY(43);
  const int row = static_cast<int>(std::nearbyint(y / station.row_height - 1));
  const int column = static_cast<int>(std::nearbyint(x / 8 - 6));
  EXPECT_TRUE(ShowsText(row, column, "BOSTON"));
  EXPECT_EQ(PixelAt(ScreenX(73.25f), 30), 0);
}

// ---- Fade points ----

struct CallCase {
  const char* call;
  const char* letters;
};

class FadePointName : public ::testing::TestWithParam<CallCase> {};

// With six characters before the hyphen the last three of those are taken: KB2ICI-5 gives ICI.
// AB1-3 has only three there and gives the last three of the whole call, 1-3.
TEST_P(FadePointName, TakesThreeLettersOfTheOwnCallsign) {
  testing::InstallTestHost();
  auto& s = station;
  s.posit_list[0].Put(1, 10, GetParam().call);
  s.stamp_recv = "141000 ";
  s.stamp_posit = "@141000/";
  s.cursor_position_text = "4030.00N/10030.00W";
  // The pass is written as a letter and the point as a digit, so pass 2 and point 7 become B7;
  // spaces fill the call to its ten columns.
  const Record80 r = FadePointRecord(2, 7);
  EXPECT_EQ(r.Get(1, 10), "(" + std::string(GetParam().letters) + ")B7   ");
  // The report stamp is copied with its leading @ turned into a plus sign.
  EXPECT_EQ(r.Get(11, 15), "141000 +141000/");
  EXPECT_EQ(r.Get(26, 18), "4030.00N/10030.00W");
  EXPECT_EQ(r.Get(44, 11), "oFade point");
}

INSTANTIATE_TEST_SUITE_P(Calls, FadePointName,
                         ::testing::Values(CallCase{"KB2ICI-5", "ICI"}, CallCase{"N0ABC", "ABC"},
                                           CallCase{"W1AW", "1AW"}, CallCase{"WA1ABC-12", "ABC"},
                                           CallCase{"AB1-3", "1-3"}));

class FadePointTest : public testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    WriteList("WORLD.MAP, 40, 100, 20000\n");
    WriteMap("WORLD.MAP", MapText(40, 100, 100, " 0,0,15\n"));
    auto& s = station;
    s.view_lat = 40;
    s.view_long = 100;
    s.view_range = 64;
    s.posit_list[0] = Station("N0ABC", 40, 100, "PHG5130/");
    s.posit_count = 0;
    LoadMapList();
  }
};

TEST_F(FadePointTest, PassesAndPointsWrap) {
  auto& s = station;
  // The keys must be waiting before the call, because AddFadePoint reads its answer itself. A yes
  // opens a new pass starting at point 1; a bare return stays in the pass and takes the next
  // point.
  testing::TypeKeys("y\r");
  AddFadePoint();
  EXPECT_EQ(s.fade_pass, 1);
  EXPECT_EQ(s.fade_point, 1);
  EXPECT_EQ(base::FindPosit("(ABC)A1"), 1);
  testing::TypeKeys("\r");
  AddFadePoint();
  EXPECT_EQ(base::FindPosit("(ABC)A2"), 2);
  // The point is a single digit in the name, so 9 is followed by 0.
  s.fade_point = 9;
  testing::TypeKeys("\r");
  AddFadePoint();
  EXPECT_EQ(s.fade_point, 0);
  // Pass 26 is the letter Z; the next new pass starts over at 1, the letter A.
  s.fade_pass = 26;
  testing::TypeKeys("Yes\r");
  AddFadePoint();
  EXPECT_EQ(s.fade_pass, 1);
  EXPECT_EQ(s.fade_point, 1);
}

// A1 and A2 lie on one latitude, so their bisector is vertical. B1 belongs to another pass and
// must not be paired with them.
TEST_F(FadePointTest, BisectorStandsBetweenTwoPointsOfAPass) {
  AddStation(Station("(ABC)A1", 40, 100.2f, "", 'o'));
  AddStation(Station("(ABC)A2", 40, 99.8f, "", 'o'));
  AddStation(Station("(ABC)B1", 40.2f, 100, "", 'o'));
  host().ega.Cls();
  FadePlot();
  const int px = ScreenX(100.2f), qx = ScreenX(99.8f), y = ScreenY(40);
  // Eight pixels to the side is the edge of the circle around a point; the next two checks look at
  // the connecting line on the second point's side of the midpoint.
  EXPECT_EQ(PixelAt(px - 8, y), kWhite);
  EXPECT_EQ(PixelAt((px + qx) / 2 + 20, y), kLightBlue);
  EXPECT_EQ(PixelAt((px + qx) / 2 + 4, y), kLightGreen);
  // The bisector runs straight up and down through the midpoint, dashed.
  int white = 0, dark = 0;
  // The conditional picks which counter to raise, so 32 rows are split into white and other
  // pixels; a dashed line needs both.
  for (int dy = 10; dy < 42; ++dy) (PixelAt((px + qx) / 2, y - dy) == kWhite ? white : dark) += 1;
  EXPECT_GT(white, 10);
  EXPECT_GT(dark, 10);
  // A point alone in its pass gets its circle only.
  EXPECT_EQ(PixelAt(ScreenX(100) + 8, ScreenY(40.2f)), kWhite);
}

// ---- DF signal discs and the plot displays ----

class DfPlotTest : public testing::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    WriteList("WORLD.MAP, 40, 100, 20000\n");
    // A map line across the centre that the plot displays leave out.
    WriteMap("WORLD.MAP", MapText(40, 100, 100, " 0,0,2\n -500,0\n 500,0\n"));
    auto& s = station;
    s.view_lat = 40;
    s.view_long = 100;
    s.view_range = 64;
    s.fade_on = 0;
    s.feature_calls = 0;
    s.stamp_posit = "@141000/";
    // The own station is 5 degrees north of the centre, over 700 pixels at this range, so its own
    // circle cannot touch the sampled pixels.
    s.posit_list[0] = Station("N0CALL", 45, 90, "PHG5130/");
    // Not heard (level 0) west of the centre, level 5 east of it.
    AddStation(Station("DFZERO", 40, 100.3f, "DFS0100", '\\'));
    AddStation(Station("DFFIVE", 40, 99.7f, "DFS5100", '\\'));
    AddStation(Station("PHGSTA", 40.3f, 100, "PHG5130", '|'));
    LoadMapList();
  }
  // A method and not a stored value, because the projection is that of the view last drawn; call
  // it after the command under test.
  int ZeroX() { return ScreenX(100.3f); }
  int FiveX() { return ScreenX(99.7f); }
};

TEST_F(DfPlotTest, AllLevelsInTheirColoursThenCirclesForOtherStations) {
  DfPlotCommand();
  const int y = ScreenY(40);
  // Level 0: P 12.5, H 20, G 1: 5.62 miles, 17 pixels; level 5: 2.38 miles, 7 pixels.
  EXPECT_EQ(PixelAt(ZeroX() + 12, y), kDarkGrey);
  EXPECT_EQ(PixelAt(FiveX() + 4, y), kLightCyan);
  EXPECT_EQ(station.plot_mode, 3);
  // The PHG station gets its 7.95-mile circle (24 pixels), the map line is left out.
  EXPECT_TRUE(NearColour(320 + 24, ScreenY(40.3f), kWhite));
  // On the map line's latitude but left of the level 0 disc, so only the map line could light it.
  EXPECT_EQ(PixelAt(250, ScreenY(40)), 0);
}

TEST_F(DfPlotTest, NotHeardFilterDrawsOnlyLevelZeroInDarkGrey) {
  NotHeardDfCommand();
  const int y = ScreenY(40);
  EXPECT_EQ(PixelAt(ZeroX() + 12, y), kDarkGrey);
  EXPECT_EQ(PixelAt(FiveX() + 4, y), 0);
  // 0 selects level 0 alone; -1 is the value without a filter.
  EXPECT_EQ(station.heard_filter, 0);
}

TEST_F(DfPlotTest, HeardFilterLeavesLevelZeroOut) {
  HeardDfCommand();
  const int y = ScreenY(40);
  EXPECT_EQ(PixelAt(ZeroX() + 12, y), 0);
  EXPECT_EQ(PixelAt(FiveX() + 4, y), kLightCyan);
}

TEST_F(DfPlotTest, OverlayKeepsThePicture) {
  ChooseMap();
  // A stray pixel that no plot draws: the overlay must leave it, while the full plot starts from a
  // cleared screen and removes it.
  host().ega.PSet(600, 200, kGreen);
  DfOverlayCommand();
  EXPECT_EQ(PixelAt(600, 200), kGreen);
  EXPECT_EQ(PixelAt(ZeroX() + 12, ScreenY(40)), kDarkGrey);
  DfPlotCommand();
  EXPECT_EQ(PixelAt(600, 200), 0);
}

TEST_F(DfPlotTest, PhgDisplayCirclesEveryStationAndSpaceEndsIt) {
  PhgPlotCommand();
  EXPECT_EQ(station.plot_mode, -1);
  EXPECT_EQ(station.df_plot_on, 0);
  EXPECT_TRUE(NearColour(320 + 24, ScreenY(40.3f), kWhite));
  // DFS stations get circles (not discs) of their own range.
  EXPECT_EQ(PixelAt(ZeroX() + 12, ScreenY(40)), 0);
  ShowMapKey();
  EXPECT_EQ(station.plot_mode, 0);
  // Reach 0 limits this to the one pixel on the circle, so what the redrawn map shows beside it
  // does not count.
  EXPECT_FALSE(NearColour(320 + 24, ScreenY(40.3f), kWhite, 0));
}

// The PLOTS menu is reached through MAPcmds Plots.
TEST_F(DfPlotTest, PlotsMenuLettersRunThePlots) {
  auto& s = station;
  // The first two letters open the menus and the third picks the plot, so these run in order on
  // the same screen and state.
  testing::TypeKeys("mpn");
  core::DispatchKeys();
  EXPECT_EQ(s.df_plot_on, base::kTrue);
  EXPECT_EQ(s.heard_filter, 0);
  EXPECT_EQ(PixelAt(ZeroX() + 12, ScreenY(40)), kDarkGrey);
  testing::TypeKeys("mpr");
  core::DispatchKeys();
  // The filter set by the not-heard plot does not carry over; after the range rings it is back to
  // -1.
  EXPECT_EQ(s.heard_filter, -1);
  EXPECT_TRUE(ShowsInFrame(4, 1, " B/R 000 0 mi"));
  testing::TypeKeys("mpp");
  core::DispatchKeys();
  EXPECT_EQ(s.plot_mode, -1);
  EXPECT_EQ(s.df_plot_on, 0);
}

// The periodic tasks update the channel load every 15 seconds.
TEST_F(DfPlotTest, PeriodicTasksShowTheChannelLoad) {
  auto& s = station;
  const float now = host().clock->SecondsSinceMidnight();
  // Ten seconds is under the 15-second period, so the count must survive this run; at 20 seconds
  // the second run uses it and resets it.
  s.load_time = now - 10;
  s.packet_count = 10;
  core::PeriodicTasks();
  EXPECT_EQ(s.packet_count, 10);
  s.load_time = now - 20;
  core::PeriodicTasks();
  EXPECT_EQ(s.packet_count, 0);
  // About 100 %: the tasks themselves take a little of the clock.
  EXPECT_TRUE(ShowsInFrame(s.bottom_row, 53, " Channel Load is at 9"));
  EXPECT_EQ(PixelAt(416, base::RowTop(s.bottom_row) + 4), kLightRed);
}

// A DF plot with range rings over it, written out for a look.
TEST_F(DfPlotTest, ScreenshotOfDfPlotAndRangeRings) {
  auto& s = station;
  s.feature_calls = base::kTrue;
  AddStation(Station("DFNINE", 40.1f, 100.1f, "DFS9000", '\\'));
  AddStation(Station("DFTWO", 39.9f, 99.9f, "DFS2000", '\\'));
  DfPlotCommand();
  s.cursor_lat = 40.4f;
  s.cursor_long = 99.6f;
  // Must come before RangeRings, whose dashed line runs to the cursor's mark on the screen and not
  // to its latitude and longitude.
  UpdateCursor();
  RangeRings();
  const auto path = std::filesystem::temp_directory_path() / "zolt-range-plots-df.png";
  // Only the writing is checked, not the picture. The file stays in the temporary directory and
  // the next run replaces it.
  ASSERT_TRUE(platform::WritePng(host().ega, host().ega.Drawing(), path.string()));
  s.view_range = 512;
  // The new range takes effect on the screen and in the projection only with this redraw, so it
  // precedes the grid.
  ChooseMap();
  GridLines();
  const auto grid_path = std::filesystem::temp_directory_path() / "zolt-range-plots-grid.png";
  ASSERT_TRUE(platform::WritePng(host().ega, host().ega.Drawing(), grid_path.string()));
}

}  // namespace
}  // namespace zolt::map

// Plotting one station from its position record: the colour rules, fading,
// visibility, dead reckoning, area objects, heading and DF bearing lines,
// labels, the plot-mode circles and the stamp ages they all rest on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../base/test_host.h"
#include "base/state.h"
#include "map/plot.h"
#include "map/projection.h"
#include "map/symbols.h"
#include "platform/host.h"

namespace zolt::map {
namespace {

using base::Record80;
using base::kTrue;
using platform::host;
using testing::InstallTestHost;
using testing::ShowsText;

// Palette numbers as the drawing surface stores them, so a test compares them directly with what
// PixelAt returns. Black is 0, which CountNonBlack relies on.
constexpr int kBlue = 1;
constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;
constexpr int kLightCyan = 11;
constexpr int kLightRed = 12;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

// The view: centred at 40 N, 100 W, 64 miles, as a redraw leaves it. The
// present report stamp is the 14th, 10:00 local time.
constexpr float kViewLat = 40, kViewLong = 100;

// Derives the projection fields from the range by hand, so they must be kept consistent with one
// another. At range 64 there are 156.25 pixels per degree of latitude; at 16 there are 625 and at
// 8 there are 1250.
void SetView(float range) {
  auto& s = station;
  s.view_lat = kViewLat;
  s.view_long = kViewLong;
  s.view_range = range;
  s.cos_view_lat = std::cos(kViewLat / 57.296f);
  s.pixels_per_degree = 10000 / range;
  // Horizontal pixels per degree are pixels_per_degree times this factor. At 40 degrees north it
  // is 1.3714 x 0.766, about 1.05. Distances in miles divide by the same cosine, so it cancels out
  // of an east-west shift on screen.
  s.x_scale = 1.3714286f * s.cos_view_lat;
  s.vertical_ppd = s.pixels_per_degree;
}

// Starts a scene with an empty screen, the view at the given range and the optional features off.
// Tests call it again between cases, and must switch their settings on after the call because it
// clears them.
void SetUpPlot(float range = 64) {
  InstallTestHost();
  FillGlyphTable();
  SetView(range);
  auto& s = station;
  // The present moment against which stamps are aged: a type character, DDHHMM, then a zone
  // character. With the zone at -5, 10:00 local is 15:00 zulu.
  s.stamp_posit = "@141000/";
  s.time_zone = -5;
  s.zulu_clock = 0;
  // Settings on only where a test asks for them.
  s.fade_on = s.dr_on = s.feature_calls = s.feature_headings = 0;
  // With the one-symbol display off, the filter symbol passed by Plot does not hide anything.
  s.one_symbol_on = 0;
}

// Minutes as the position text writes them.
std::string LatText(float lat) {
  // The sign goes into the hemisphere letter, so the digits come from the absolute value. 40.1
  // gives "4006.00N", exactly the 8 columns MakeRecord reserves.
  char buf[48];
  const float a = std::fabs(lat);
  const int deg = static_cast<int>(a);
  std::snprintf(buf, sizeof buf, "%02d%05.2f%c", deg, (a - deg) * 60, lat < 0 ? 'S' : 'N');
  return buf;
}
// Longitude is west positive throughout, so a negative value is written as E. The three-digit
// degrees make 9 characters: 100 gives "10000.00W".
std::string LongText(float lon) {
  char buf[48];
  const float a = std::fabs(lon);
  const int deg = static_cast<int>(a);
  std::snprintf(buf, sizeof buf, "%03d%05.2f%c", deg, (a - deg) * 60, lon < 0 ? 'E' : 'W');
  return buf;
}

// The fields of a position record with defaults that give the plainest case: heard and reported at
// the present moment, standing at the view centre, and drawn as a single dot. A test changes just
// the fields it is about.
struct Posit {
  std::string call = "N0CALL";
  // Fading goes by this stamp, while dead reckoning and the J key's label rule go by the reported
  // one. Tests set them apart to age one without the other.
  std::string heard = "141000";  // receive stamp DDHHMM
  char type = '@';               // report type, column 18
  std::string reported = "141000";
  char zone = '/';
  float lat = kViewLat, lon = kViewLong;
  char symbol = '|';      // no picture of its own: just the dot
  std::string extension;  // columns 45-51
  std::string rest;       // columns 52 on
};

// Lays the fields out in the fixed 80-column record; columns count from 1. The last field starts
// at 52 and is 29 long, so it ends exactly at column 80. A word meant for column 53 therefore
// needs one leading blank in rest.
Record80 MakeRecord(const Posit& p) {
  Record80 r;
  r.Put(1, 10, p.call);
  r.Put(11, 6, p.heard);
  r.SetAt(18, p.type);
  r.Put(19, 6, p.reported);
  r.SetAt(25, p.zone);
  r.Put(26, 8, LatText(p.lat));
  r.SetAt(34, '/');
  r.Put(35, 9, LongText(p.lon));
  r.SetAt(44, p.symbol);
  r.Put(45, 7, p.extension);
  r.Put(52, 29, p.rest);
  return r;
}

// Plots with the current filter symbol and a signal level of 0. A mark of -1 stands for a marked
// station. The result is the range in plot modes and 0 outside them.
float Plot(const Posit& p, UpdateKind kind = UpdateKind::kNormal, bool erase = false, float mark = 0) {
  return PlotStation(erase, MakeRecord(p), mark, station.filter_symbol, 0, kind);
}

int PixelAt(int x, int y) { return host().ega.Drawing().At(x, y); }
// These two round the projection to whole pixels so that expected positions follow the current
// view. They are valid only after SetView has run for the scene being checked.
int ScreenX(float lon) { return static_cast<int>(std::lround(ProjectX(lon))); }
int ScreenY(float lat) { return static_cast<int>(std::lround(ProjectY(lat))); }

// Counts lit pixels over the whole drawing, which catches stray output anywhere. A result of 1
// means that only the station's dot was drawn.
int CountNonBlack() {
  int n = 0;
  for (uint8_t p : host().ega.Drawing().pixels()) n += p != 0;
  return n;
}

// ---- Colours ----

TEST(PlotStation, ColourRulesApplyInOrder) {
  struct Case {
    const char* what;
    char type;
    char symbol;
    std::string extension, rest;
    UpdateKind kind;
    bool dx_mode, erase;
    std::string heard;
    bool fade;
    int colour;
  } const cases[] = {
      {"other report type", 'x', '|', "", "", UpdateKind::kNormal, false, false, "141000", false, kLightRed},
      {"@ report", '@', '|', "", "", UpdateKind::kNormal, false, false, "141000", false, kWhite},
      {"! report", '!', '|', "", "", UpdateKind::kNormal, false, false, "141000", false, kWhite},
      {"z report", 'z', '|', "", "", UpdateKind::kNormal, false, false, "141000", false, kWhite},
      {"* report", '*', '|', "", "", UpdateKind::kNormal, false, false, "141000", false, 13},
      {"[ report", '[', '|', "", "", UpdateKind::kNormal, false, false, "141000", false, kLightGrey},
      {"/ report", '/', '|', "", "", UpdateKind::kNormal, false, false, "141000", false, kLightGrey},
      {"_ report", '_', '|', "", "", UpdateKind::kNormal, false, false, "141000", false, 6},
      {"fresh in DX mode", '@', '|', "", "", UpdateKind::kFresh, true, false, "141000", false, kLightRed},
      {"fresh outside DX mode", '@', '|', "", "", UpdateKind::kFresh, false, false, "141000", false, kWhite},
      {"previous position", '@', '|', "", "", UpdateKind::kPrevious, false, false, "141000", false, kBlue},
      {"weather station", '@', '_', "", "", UpdateKind::kNormal, false, false, "141000", false, 9},
      {"WIDE at 45", '@', '|', "WIDE", "", UpdateKind::kNormal, false, false, "141000", false, 10},
      {"wide at 53", '@', '|', "", " wide", UpdateKind::kNormal, false, false, "141000", false, 10},
      {"raw at 53", '@', '|', "", " raw", UpdateKind::kNormal, false, false, "141000", false, kLightGrey},
      {"heard 3 h ago, Fade on", '@', '|', "", "", UpdateKind::kNormal, false, false, "140700", true,
       kDarkGrey},
      {"heard 3 h ago, Fade off", '@', '|', "", "", UpdateKind::kNormal, false, false, "140700", false,
       kWhite},
      {"heard 90 min ago, Fade on", '@', '|', "", "", UpdateKind::kNormal, false, false, "140830", true,
       kWhite},
      {"+ report, even faded", '+', '|', "", "", UpdateKind::kNormal, false, false, "140700", true, kYellow},
      {"erase wins", '+', '|', "", "", UpdateKind::kPrevious, false, true, "140700", true, kLightCyan},
  };
  // Each station stands at the view centre, so its dot falls on pixel (320, 175). The last rows
  // combine several conditions to fix the precedence: a + report stays yellow although it is 3
  // hours old with fading on, and erase overrides type, age and update kind together.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpPlot();
    station.dx_mode = c.dx_mode ? kTrue : 0;
    // With fading on, a station heard 90 minutes ago keeps its colour and one heard 3 hours ago
    // loses it, so the rows bracket the limit without fixing its exact value.
    station.fade_on = c.fade ? kTrue : 0;
    Posit p;
    p.type = c.type;
    p.symbol = c.symbol;
    p.extension = c.extension;
    p.rest = c.rest;
    p.heard = c.heard;
    Plot(p, c.kind, c.erase);
    EXPECT_EQ(PixelAt(320, 175), c.colour);
  }
}

// The label is switched on and a symbol other than the bare dot is chosen, so that a blank screen
// shows the report type suppressing each of these parts.
TEST(PlotStation, ReportTypeMinusDrawsNothingAtAll) {
  SetUpPlot();
  station.feature_calls = kTrue;
  Posit p;
  p.type = '-';
  p.symbol = '>';
  Plot(p);
  EXPECT_EQ(CountNonBlack(), 0);
}

TEST(PlotStation, RecordAtZeroZeroIsNeverDrawn) {
  SetUpPlot();
  SetView(8192);
  // Moving the view centre to 0, 0 puts the record in the middle of the screen. Without this, an
  // empty picture could merely mean that the station was out of view.
  station.view_lat = station.view_long = 0;
  station.feature_calls = kTrue;
  Posit p;
  p.lat = p.lon = 0;
  p.symbol = '>';
  Plot(p);
  EXPECT_EQ(CountNonBlack(), 0);
}

// ---- Labels ----

TEST(PlotStation, FadedStationIsDarkGreyWithoutItsLabel) {
  SetUpPlot();
  station.fade_on = station.feature_calls = kTrue;
  Posit p;
  p.heard = "140700";  // 3 hours ago
  Plot(p);
  EXPECT_EQ(PixelAt(320, 175), kDarkGrey);
  // The label would stand at row round(175 / 14) = 12, column 43.
  EXPECT_FALSE(ShowsText(12, 43, "N0CALL", kDarkGrey));
  // One lit pixel rules out a label in another colour or at another place, which the text check
  // above would not notice.
  EXPECT_EQ(CountNonBlack(), 1);

  SetUpPlot();
  station.fade_on = station.feature_calls = kTrue;
  // Heard 30 minutes ago: the same settings now keep the colour and bring the label back, so age
  // alone made the difference.
  p.heard = "140930";
  Plot(p);
  EXPECT_TRUE(ShowsText(12, 43, "N0CALL", kWhite));
}

TEST(PlotStation, CallsOffWritesNoLabel) {
  SetUpPlot();
  Plot(Posit{});
  EXPECT_EQ(CountNonBlack(), 1);  // the dot alone
}

// The paired rows fix the range limits as exclusive: '?' loses its label at 4 but has it at 8. In
// the J rows the report is 3 hours old but was heard just now, and only the last key differs
// between them.
TEST(PlotStation, LabelsAreLeftOutWhereTheyWouldBeInTheWay) {
  struct Case {
    const char* what;
    char symbol;
    float range;
    std::string last_key;
    std::string reported;
    float mark;
    bool labelled;
  } const cases[] = {
      {"plain station", '|', 64, "", "141000", 0, true},
      {"? below range 8", '?', 4, "", "141000", 0, false},
      {"? at range 8", '?', 8, "", "141000", 0, true},
      {"q below range 128", 'q', 64, "", "141000", 0, false},
      {"q at range 128", 'q', 128, "", "141000", 0, true},
      {"i below range 512", 'i', 256, "", "141000", 0, false},
      {"c below range 512", 'c', 256, "", "141000", 0, false},
      {"c at range 512", 'c', 512, "", "141000", 0, true},
      {"old report after J", '|', 64, "J", "140700", 0, false},
      {"old report after another key", '|', 64, "P", "140700", 0, true},
      {"unmarked after *", '|', 64, "*", "141000", 0, false},
      {"marked after *", '|', 64, "*", "141000", -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The station sits at the centre, so changing the range does not move the label, and one text
    // position serves for all rows.
    SetUpPlot(c.range);
    station.feature_calls = kTrue;
    station.last_key = c.last_key;
    Posit p;
    p.symbol = c.symbol;
    p.reported = c.reported;
    Plot(p, UpdateKind::kNormal, false, c.mark);
    EXPECT_EQ(ShowsText(12, 43, "N0CALL", kWhite), c.labelled);
  }
}

TEST(PlotStation, LabelStaysInsideTheMapAreaAndIsCutAtTheRightEdge) {
  SetUpPlot();
  station.feature_calls = kTrue;
  // Inverse of the horizontal scale, about 0.0061 degrees at range 64. It lets the test place a
  // station a chosen number of pixels from the centre.
  const float degrees_per_pixel = 1 / (station.pixels_per_degree * station.x_scale);
  Posit p;
  p.call = "W1ABCDEFG";
  // 272 pixels right of the centre (x 592): three columns on, cut to
  // round((616 - 592) / 8) = 3 characters.
  p.lon = kViewLong - 272 * degrees_per_pixel;
  Plot(p);
  // The start column is 592 / 8 + 3 = 77. The blanks after W1A are part of the check: they show
  // that the rest of the call is not written.
  EXPECT_TRUE(ShowsText(12, 77, "W1A   ", kWhite));
  // Too near the top (y at most one row height) or the right edge: none.
  SetUpPlot();
  station.feature_calls = kTrue;
  p.lon = kViewLong;
  p.lat = kViewLat + 165 / station.pixels_per_degree;  // y = 10
  Plot(p);
  EXPECT_EQ(CountNonBlack(), 1);
}

// The label is the text between the braces, not the call. At range 32 neither of them appears, so
// the post does not fall back to its call.
TEST(PlotStation, MilePostIsLabelledWithItsNumberAtSmallRanges) {
  SetUpPlot(8);
  station.feature_calls = kTrue;
  Posit p;
  p.symbol = 'm';
  p.rest = " {127} post";
  Plot(p);
  // 16 pixels left: x 304, column round(38 + 3) = 41.
  EXPECT_TRUE(ShowsText(12, 41, "127", kWhite));
  SetUpPlot(32);
  station.feature_calls = kTrue;
  Plot(p);
  EXPECT_FALSE(ShowsText(12, 41, "127", kWhite));
  EXPECT_FALSE(ShowsText(12, 43, "N0CALL", kWhite));
}

// ---- Visibility ----

TEST(PlotStation, JustOneSymbolDisplayShowsOnlyWhatItSelects) {
  struct Case {
    const char* what;
    std::string filter;
    char symbol;
    float mark;
    std::string last_key;
    std::string heard;
    bool drawn;
  } const cases[] = {
      {"other symbol", ">", '|', 0, "", "141000", false},
      {"the chosen symbol", "|", '|', 0, "", "141000", true},
      {"marked station", ">", '|', -1, "", "141000", true},
      {"after the * key", ">", '|', 0, "*", "141000", true},
      {"latest: heard 1 h ago", "L", '|', 0, "", "140900", true},
      {"latest: faded", "L", '|', 0, "", "140700", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpPlot();
    // The "L" rows need fading on to tell recent stations from old ones. The other rows use a
    // station heard just now, so it does not affect them.
    station.fade_on = kTrue;
    station.one_symbol_on = kTrue;
    station.filter_symbol = c.filter;
    station.last_key = c.last_key;
    Posit p;
    p.symbol = c.symbol;
    p.heard = c.heard;
    Plot(p, UpdateKind::kNormal, false, c.mark);
    EXPECT_EQ(CountNonBlack() > 0, c.drawn);
  }
}

// ---- Dead reckoning ----

TEST(PlotStation, MovingStationIsDeadReckonedAlongItsCourse) {
  SetUpPlot();
  station.dr_on = kTrue;
  Posit p;
  p.reported = "140930";  // 30 minutes ago
  p.extension = "090/010";
  Plot(p);
  // 10 knots for half an hour: 5 nautical miles east.
  const float moved_px = 5.0f / (station.cos_view_lat * 60) * station.pixels_per_degree * station.x_scale;
  const int mx = static_cast<int>(std::lround(320 + moved_px));
  EXPECT_EQ(PixelAt(mx, 175), kLightCyan);       // the symbol, now light cyan
  EXPECT_EQ(PixelAt(320 - 3, 175), kWhite);      // small circle at the reported point
  EXPECT_EQ(PixelAt(320 + 8, 175), kLightGrey);  // the line back to it
  // The symbol is a bare dot, so nothing may be lit beyond it; a pixel here would mean that the
  // line overshoots the reckoned position.
  EXPECT_EQ(PixelAt(mx + 2, 175), 0);
}

TEST(PlotStation, ReportWithoutTimeIsReckonedFromItsReceipt) {
  SetUpPlot();
  station.dr_on = kTrue;
  Posit p;
  p.type = '!';
  p.heard = "140930";  // received 30 minutes ago
  p.reported = "******";
  p.extension = "090/010";
  Plot(p);
  // 10 knots for half an hour: 5 nautical miles east, not four ranges.
  const float moved_px = 5.0f / (station.cos_view_lat * 60) * station.pixels_per_degree * station.x_scale;
  const int mx = static_cast<int>(std::lround(320 + moved_px));
  EXPECT_EQ(PixelAt(mx, 175), kLightCyan);
  EXPECT_EQ(PixelAt(mx + 8, 175), 0);
}

// The loop checks that the symbol's own colour remains at the reported point. A weather station
// stays there even with dead reckoning on and an extension that has the form of a course and
// speed.
TEST(PlotStation, DeadReckoningLeavesStillAndWeatherStationsAndFadedColours) {
  struct Case {
    const char* what;
    char symbol;
    std::string extension;
    bool dr_on;
    std::string heard;
    int colour_at_report;  // at the reported point
  } const cases[] = {
      {"DR off", '|', "090/010", false, "141000", kWhite},
      {"no speed", '|', "090/000", false, "141000", kWhite},
      {"weather station", '_', "090/010", true, "141000", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpPlot();
    station.dr_on = c.dr_on ? kTrue : 0;
    Posit p;
    p.reported = "140930";
    p.symbol = c.symbol;
    p.extension = c.extension;
    Plot(p);
    EXPECT_EQ(PixelAt(320, 175), c.colour_at_report);
  }
  // A faded mover keeps its dark grey where it is reckoned to be.
  SetUpPlot();
  station.dr_on = station.fade_on = kTrue;
  Posit p;
  // Heard 3 hours ago but reported 30 minutes ago: the first stamp fades the station, the second
  // moves it 5 miles south, 13 pixels down to y 188.
  p.heard = "140700";
  p.reported = "140930";
  p.extension = "180/010";
  Plot(p);
  const float moved_px = 5.0f / 60 * station.pixels_per_degree;
  EXPECT_EQ(PixelAt(320, static_cast<int>(std::lround(175 + moved_px))), kDarkGrey);
}

// The distance is passed by reference and comes back limited. At range 1 the limit is 4, so 5
// miles become 4 and the position moves by 4/60 degree; at range 64 the limit is 256 and does not
// apply.
TEST(MoveAlongBearing, CutsTheDistanceToFourTimesTheRange) {
  struct Case {
    float range, distance, bearing, kept, dlat, dlong;
  } const cases[] = {
      {64, 5, 90, 5, 0, -5.0f / 60},  // east: longitude (west positive) falls
      {1, 5, 90, 4, 0, -4.0f / 60},   // limited to 4 miles at range 1
      {64, 6, 0, 6, 0.1f, 0},         // north
      {64, 6, 270, 6, 0, 0.1f},       // west
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    SetUpPlot(c.range);
    // A cosine of 1 takes out the widening of longitude steps, so 6 miles west is exactly 0.1
    // degree.
    station.cos_view_lat = 1;
    float distance = c.distance;
    const LatLong p = MoveAlongBearing(10, 20, distance, c.bearing);
    EXPECT_FLOAT_EQ(distance, c.kept);
    EXPECT_NEAR(p.latitude - 10, c.dlat, 1e-4);
    EXPECT_NEAR(p.longitude - 20, c.dlong, 1e-4);
  }
}

// ---- Area objects ----

TEST(PlotStation, AreaObjectDrawsItsShapeFromTheCourseAndSpeedDigits) {
  SetUpPlot(8);
  Posit p;
  p.symbol = 'l';
  // Type 3 (open triangle) in colour 2: the corner is 4 squared / 6000
  // degrees north and 10 squared / 6000 degrees west.
  p.extension = "304/210";
  Plot(p);
  const int x = 320, y = 175;
  const int cx = ScreenX(kViewLong + 100.0f / 6000), cy = ScreenY(kViewLat + 16.0f / 6000);
  EXPECT_LT(cx, x);
  EXPECT_LT(cy, y);
  EXPECT_EQ(PixelAt(cx, cy), 2);
  EXPECT_EQ(PixelAt(2 * cx - x, y), 2);            // the mirrored corner
  EXPECT_EQ(PixelAt((x + 2 * cx - x) / 2, y), 2);  // the base
  // The triangle is only 3 pixels high, from 172 to 175. The integer halving gives 173, and adding
  // 1 picks row 174, between the tip and the base.
  EXPECT_EQ(PixelAt(cx, (cy + y) / 2 + 1), 0);     // open inside

  // Type 8 is the same triangle filled; type 6 mirrors the corner east.
  SetUpPlot(8);
  p.extension = "804/210";
  Plot(p);
  EXPECT_EQ(PixelAt(cx, (cy + y) / 2 + 1), 2);
  EXPECT_EQ(PixelAt(cx, cy - 3), 0);
  SetUpPlot(8);
  p.extension = "604/210";
  Plot(p);
  EXPECT_EQ(PixelAt(2 * x - cx, cy), 2);
}

// "920/510" has the form of a course and speed, so headings are switched on to show that no line
// is drawn from it. The offset 20 squared / 6000 gives 83 pixels up, and the point tested is the
// middle of the box.
TEST(PlotStation, AreaObjectIsDrawnWithDeadReckoningOffAndHasNoHeadingLine) {
  SetUpPlot(8);
  station.dr_on = 0;
  station.feature_headings = kTrue;
  Posit p;
  p.symbol = 'l';
  p.extension = "920/510";  // type 9: a filled box in colour 5
  Plot(p);
  const int cx = ScreenX(kViewLong + 100.0f / 6000), cy = ScreenY(kViewLat + 400.0f / 6000);
  EXPECT_EQ(PixelAt((cx + 320) / 2, (cy + 175) / 2), 5);
  EXPECT_EQ(PixelAt(330, 175), 0);  // nothing east of the box
}

// ---- Heading and DF bearing lines ----

TEST(PlotStation, HeadingLinePointsAlongTheCourse) {
  // Course 90: to the right; 9 ln(12) = 22.4 pixels / cos(40).
  SetUpPlot();
  station.feature_headings = kTrue;
  Posit p;
  p.extension = "090/010";
  Plot(p);
  // Dividing 22.4 by cos(40) gives 29.2 pixels, so x 349 is the last lit point tested and 351 must
  // be black.
  EXPECT_EQ(PixelAt(320 + 15, 175), kWhite);
  EXPECT_EQ(PixelAt(320 + 29, 175), kWhite);
  EXPECT_EQ(PixelAt(320 + 31, 175), 0);
  EXPECT_EQ(PixelAt(320, 175 - 10), 0);
  // Course 0 ("000" reads 0) draws no heading; a course of 360 goes
  // straight up, 22 pixels.
  SetUpPlot();
  station.feature_headings = kTrue;
  p.extension = "000/010";
  Plot(p);
  EXPECT_EQ(CountNonBlack(), 1);
  SetUpPlot();
  station.feature_headings = kTrue;
  p.extension = "360/010";
  Plot(p);
  EXPECT_EQ(PixelAt(320, 175 - 20), kWhite);
  EXPECT_EQ(PixelAt(320, 175 - 24), 0);
  EXPECT_EQ(PixelAt(320 + 10, 175), 0);
}

// The line to remove belongs to the earlier call, so the plotting code has to remember it between
// calls. The second record has no course and lies 31 pixels lower, so it cannot itself touch the
// old line.
TEST(PlotStation, EraseDrawsThePreviousHeadingLineOverInBlack) {
  SetUpPlot();
  station.feature_headings = kTrue;
  Posit a;
  a.extension = "090/010";
  Plot(a);
  // Stops the test if the line was never drawn; otherwise the later check for black would pass
  // without proving anything.
  ASSERT_EQ(PixelAt(335, 175), kWhite);
  Posit b;
  b.lat = kViewLat - 0.2f;  // somewhere below
  Plot(b, UpdateKind::kNormal, true);
  EXPECT_EQ(PixelAt(335, 175), 0);
  EXPECT_EQ(PixelAt(320, ScreenY(kViewLat - 0.2f)), kLightCyan);
}

// The text after the symbol holds the bearing and then three digits. A first digit of 0 means no
// readings, and the last digits select the dash pattern. Bearing 090 keeps the line on row 175,
// where it is easy to count.
TEST(PlotStation, DfBearingLineIsDashedByTheReadingQuality) {
  struct Case {
    std::string digits;
    int lit;  // lit pixels of 64 along the line
  } const cases[] = {
      {"845", 64},               // last two digits 45: solid
      {"808", 64}, {"802", 16},  // pattern 15: 4 of every 16
      {"801", 8},                // pattern 3
      {"800", 0},                // pattern 0: nothing visible
      {"000", 0},                // no readings: no line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    SetUpPlot();
    station.feature_headings = kTrue;
    Posit p;
    p.symbol = '\\';
    p.extension = "DFS2360";
    p.rest = "/090/" + c.digits;
    Plot(p);
    int lit = 0;
    // 64 pixels are four full repeats of the 16-pixel pattern, so the count does not depend on
    // where the pattern starts. Two lit pixels in 16 give 8 in total.
    for (int x = 330; x < 330 + 64; ++x) lit += PixelAt(x, 175) == kYellow;
    EXPECT_EQ(lit, c.lit);
  }
}

// Received fields may hold any number their width allows ("7e9" in three
// digits): each plots as a held value, never as an undefined conversion
// (the sanitizer build stops on one).
TEST(PlotStation, FieldsWrittenAsHugeNumbersPlotWithoutFault) {
  struct Case {
    const char* name;
    char symbol;
    std::string extension, rest;
    int plot_mode;
    float signal_level;
  } const cases[] = {
      {"DF quality 7e9", '\\', "090/036", "/270/7e9 2baring", 0, 0},
      {"DF bearing 9e9", '\\', "090/036", "/9e9/845", 0, 0},
      {"area course 9e9", 'l', "9e9/210", "", 0, 0},
      {"area speed 9e9", 'l', "304/9e9", "", 0, 0},
      {"DF disc at level 1e30", '\\', "DFS1130", "", 2, 1e30f},
      {"DF disc at an undefined level", '\\', "DFS1130", "", 2, std::nanf("")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpPlot();
    station.feature_headings = kTrue;
    station.plot_mode = static_cast<float>(c.plot_mode);
    Posit p;
    p.symbol = c.symbol;
    p.extension = c.extension;
    p.rest = c.rest;
    PlotStation(false, MakeRecord(p), 0, "", c.signal_level, UpdateKind::kNormal);
  }
  // The reported quality is held at the top: its last two digits (47) draw
  // the line solid, west from the station.
  SetUpPlot();
  station.feature_headings = kTrue;
  Posit p;
  p.symbol = '\\';
  p.extension = "090/036";
  p.rest = "/270/7e9";
  Plot(p);
  int lit = 0;
  for (int x = 320 - 64; x < 320 - 2; ++x) lit += PixelAt(x, 175) == kYellow;
  EXPECT_EQ(lit, 62);
}

// ---- Plot modes ----

TEST(PhgFigures, RangeFollowsPowerHeightAndGain) {
  const PhgFigures f = PhgFiguresOf("PHG5130", false);
  EXPECT_FLOAT_EQ(f.power_w, 25);
  EXPECT_FLOAT_EQ(f.height_ft, 20);
  EXPECT_NEAR(f.gain, 1.995f, 1e-3);
  EXPECT_FLOAT_EQ(f.direction_deg, 0);
  EXPECT_NEAR(f.range_mi, 7.95f, 0.005f);
  // Power below 1 W counts 0.8; directivity is capped at 360 degrees.
  EXPECT_FLOAT_EQ(PhgFiguresOf("PHG0009", false).power_w, 0.8f);
  EXPECT_FLOAT_EQ(PhgFiguresOf("PHG0009", false).direction_deg, 360);
  EXPECT_FLOAT_EQ(PhgFiguresOf("PHG0002", false).direction_deg, 90);
  // A DFS text has 10 W, and for its signal disc 10 W over s squared.
  EXPECT_FLOAT_EQ(PhgFiguresOf("DFS5130", false).power_w, 10);
  EXPECT_FLOAT_EQ(PhgFiguresOf("DFS5130", true).power_w, 0.4f);
  // A signal digit of 0 would divide by zero; the square counts as 0.8 instead, giving 10 / 0.8 =
  // 12.5 W.
  EXPECT_FLOAT_EQ(PhgFiguresOf("DFS0130", true).power_w, 12.5f);
}

// The choice depends on symbol and extension together. A course and speed gives the lower PHG3020,
// except for the weather symbol. Digits after Pwr are kept under a PHG prefix. The DF symbol
// accepts only a DFS text and replaces a PHG one with its own default.
TEST(PhgText, RecordsWithoutOneGetAnAssumedText) {
  struct Case {
    char symbol;
    std::string extension;
    std::string text;
  } const cases[] = {
      {'>', "090/010", "PHG3020"},  {'>', "", "PHG3130"},        {'_', "090/010", "PHG3130"},
      {'-', "Pwr5132", "PHG5132"},  {'-', "PHG7251", "PHG7251"}, {'\\', "PHG7251", "PHG5230"},
      {'\\', "DFS4230", "DFS4230"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    Posit p;
    p.symbol = c.symbol;
    p.extension = c.extension;
    EXPECT_EQ(PhgText(MakeRecord(p)), c.text);
  }
}

TEST(PlotStation, PlotModeDrawsTheRangeCircleAndReturnsTheRange) {
  SetUpPlot(16);
  station.plot_mode = -1;
  Posit p;
  p.extension = "PHG5130";
  const float range = Plot(p);
  EXPECT_NEAR(range, 7.95f, 0.005f);
  // Radius 7.95 x 625 / 51 = 97 pixels, drawn in the station colour.
  EXPECT_EQ(PixelAt(320 + 97, 175), kWhite);
  // Black inside the radius shows that the circle is an outline, unlike the filled signal disc.
  EXPECT_EQ(PixelAt(320 + 90, 175), 0);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test; the
  // rest of the text is left open.
  EXPECT_EQ(station.hgdr_text.rfind("HGDR= 20  1.995", 0), 0u) << station.hgdr_text;
  // Outside the plot modes: no circle and no range.
  SetUpPlot(16);
  // Nothing here sets plot_mode, so this half depends on SetUpPlot leaving it outside the plot
  // modes.
  EXPECT_EQ(Plot(p), 0);
  EXPECT_EQ(PixelAt(320 + 97, 175), 0);
}

TEST(PlotStation, DfSignalDiscIsFilledInTheLevelColourWithoutTheSymbol) {
  SetUpPlot(16);
  station.plot_mode = 2;
  Posit p;
  p.symbol = '\\';
  p.extension = "DFS1130";  // 10 W over 1: R 7.07 miles, 87 pixels
  // Called directly because Plot fixes the signal level at 0, and the disc's colour comes from
  // that argument: level 4 gives colour 3.
  PlotStation(false, MakeRecord(p), 0, "", 4, UpdateKind::kNormal);
  EXPECT_EQ(DfSignalColour(4), 3);
  // The disc colour at the very centre shows that no symbol was drawn over it.
  EXPECT_EQ(PixelAt(320, 175), 3);
  EXPECT_EQ(PixelAt(320 + 40, 175 + 20), 3);
  EXPECT_EQ(PixelAt(320 + 95, 175), 0);
  // After the discs (plot mode 3) DFS stations get no circle, others do.
  SetUpPlot(16);
  station.plot_mode = 3;
  Plot(p);
  EXPECT_EQ(PixelAt(320, 174), kWhite);  // the DF symbol itself
  EXPECT_EQ(PixelAt(320 + 87, 175), 0);
  EXPECT_EQ(PixelAt(320 - 87, 175), 0);
}

TEST(PlotStation, DirectionalRangeCircleIsMovedAlongItsDirection) {
  SetUpPlot(16);
  station.plot_mode = -1;
  Posit p;
  p.extension = "PHG5132";  // directivity 90: east by a third of the range
  const float range = Plot(p);
  const float shift_px =
      range / 3 / (station.cos_view_lat * 60) * station.pixels_per_degree * station.x_scale;
  const int centre_x = static_cast<int>(std::lround(320 + shift_px));
  EXPECT_EQ(PixelAt(centre_x + 97, 175), kWhite);
  // Both edges are 97 pixels from the moved centre, so the direction shifts the circle without
  // changing its radius.
  EXPECT_EQ(PixelAt(centre_x - 97, 175), kWhite);
}

// ---- Stamp ages ----

TEST(StampAge, CountsHoursWithZoneCorrectionAndMonthWrap) {
  struct Case {
    const char* what;
    std::string now;
    bool zulu_clock;
    std::string stamp;
    float hours;
  } const cases[] = {
      {"local stamp, local clock", "@141000/", false, "@140900/", 1},
      {"zulu stamp, local clock", "@141000/", false, "@140900z", 6},
      {"Z type, local clock", "@141000/", false, "Z140900 ", 6},
      {"local stamp, zulu clock", "@141500z", true, "@140900/", 1},
      {"receive stamp, zulu clock", "@141000z", true, " 140900 ", 1},
      {"across the month", "@011000/", false, "@302200/", 36},
      {"older than two days", "@141000/", false, "@100900/", 48},
      {"from the future", "@141000/", false, "@141100/", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpPlot();
    station.stamp_posit = c.now;
    station.zulu_clock = c.zulu_clock ? kTrue : 0;
    EXPECT_FLOAT_EQ(StampAgeHours(c.stamp), c.hours);
  }
}

// ---- Station updates ----

TEST(PlotStation, PreviousPositionOfAnUpdateIsBlueAndTheNewOneUsesTheMark) {
  SetUpPlot();
  station.one_symbol_on = kTrue;
  station.filter_symbol = ">";
  station.special_mark[3] = -1;  // marked: shown despite the filter
  Posit old_pos;
  old_pos.lat = kViewLat + 0.1f;
  PlotRecordOf(3, MakeRecord(old_pos), UpdateKind::kPrevious);
  EXPECT_EQ(PixelAt(320, ScreenY(kViewLat + 0.1f)), kBlue);
  station.posit_list[3] = MakeRecord(Posit{});
  PlotListedStation(3, UpdateKind::kFresh);
  EXPECT_EQ(PixelAt(320, 175), kWhite);
  station.special_mark[3] = 0;
  // The dots from the two earlier plots are still on the screen and would be counted, so it is
  // cleared before checking that an unmarked station stays hidden.
  host().ega.Cls();
  PlotListedStation(3, UpdateKind::kFresh);
  EXPECT_EQ(CountNonBlack(), 0);
}

}  // namespace
}  // namespace zolt::map

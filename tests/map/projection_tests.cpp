// The projection, the redraw's vectors and decorations, map labels, the
// cursor with its deferred readout, and the map keys through the key
// dispatcher.
#include "map/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "base/state.h"
#include "core/keys.h"
#include "map/map_files.h"
#include "map_fixture.h"
#include "platform/keyboard.h"

namespace zolt::map {
namespace {

using platform::ExtendedKey;
using platform::host;
using testing::FramedRowShows;
using testing::MapTest;
using testing::ShowsText;

constexpr int kYellow = 14;

class Projection : public MapTest {
 protected:
  // A list whose one map covers the world, viewed at `range` around 0, 0.
  void ShowWorld(float range, const std::string& body = " 0,0,15\n") {
    WriteList("WORLD.MAP, 0, 0, 20000\n");
    WriteMap("WORLD.MAP", MapText(0, 0, 100, body));
    LoadMapList();
    station.view_range = range;
    ChooseMap();
  }
  void Press(const platform::Key& key) {
    host().keyboard.Push(key);
    core::DispatchKeys();
  }
  int CountColour(int colour) const {
    int n = 0;
    for (uint8_t p : Screen().pixels()) n += p == colour;
    return n;
  }
};

TEST_F(Projection, OneDegreeAtRange64) {
  ShowWorld(64);
  EXPECT_NEAR(ProjectX(-1) - 320, 214.3f, 0.02f);  // 1 degree east: 10000 / 64 x 1.3714286
  EXPECT_NEAR(175 - ProjectY(1), 156.25f, 0.001f);
  EXPECT_FLOAT_EQ(ProjectX(0), 320);
  EXPECT_FLOAT_EQ(ProjectY(0), 175);
}

TEST_F(Projection, ScaleFollowsCosineOfLatitudeAndTheVerticalFactor) {
  station.aspect = 4.0f / 7.0f;
  station.vertical_centre = 100;
  WriteList("WORLD.MAP, 0, 0, 20000\n");
  WriteMap("WORLD.MAP", MapText(0, 0, 100, " 0,0,15\n"));
  LoadMapList();
  station.view_lat = 60;
  station.view_range = 64;
  ChooseMap();
  EXPECT_NEAR(ProjectX(-1) - 320, 107.15f, 0.05f);
  EXPECT_NEAR(100 - ProjectY(61), 89.29f, 0.01f);
}

TEST_F(Projection, MapTooCoarseForTheRangeIsNotDrawn) {
  // Units per degree 10: one unit is a tenth of a degree, too coarse below 32.
  struct Case {
    float range;
    bool drawn;
  } const cases[] = {{16, false}, {31, false}, {32, true}, {256, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    SetUp();
    WriteList("WORLD.MAP, 0, 0, 20000\n");
    WriteMap("WORLD.MAP", MapText(0, 0, 10, " 0,0,13\n -1,2\n 1,2\n"));
    station.view_range = c.range;
    LoadMapList();
    EXPECT_EQ(CountColour(13) > 0, c.drawn);
  }
}

TEST_F(Projection, VectorsMeetAtTheirPointsAndSegmentsDoNotJoin) {
  // Two segments: a horizontal line (x east, y south in map units of a
  // hundredth of a degree) and a vertical one.
  ShowWorld(64, " 0,0,13\n -100,50\n 100,50\n 0,0,11\n -50,-100\n -50,0\n");
  // At range 64 one unit is 2.143 pixels across and 1.5625 down.
  EXPECT_EQ(Screen().At(320, 253), 13);
  EXPECT_EQ(Screen().At(106, 253), 13);
  EXPECT_EQ(Screen().At(534, 253), 13);
  EXPECT_EQ(Screen().At(213, 100), 11);
  EXPECT_EQ(Screen().At(213, 19), 11);
  // No line from the end of the first segment (534, 253) to the start of
  // the second (213, 19).
  EXPECT_EQ(Screen().At(373, 136), 0);
  EXPECT_EQ(Screen().At(374, 136), 0);
}

TEST_F(Projection, DarkGreySegmentsAreDashed) {
  ShowWorld(64, " 0,0,8\n -100,50\n 100,50\n");
  const int y = static_cast<int>(175 + 50 * 1.5625f + 0.5f);
  const int x0 = static_cast<int>(320 - 100 * 156.25f / 100 * 1.3714286f + 0.5f);
  std::string pattern;
  for (int x = x0; x < x0 + 32; ++x) pattern += Screen().At(x, y) == 8 ? '#' : '.';
  EXPECT_EQ(pattern, "........########........########");
}

TEST_F(Projection, RedrawDecorations) {
  ShowWorld(64);
  host().ega.Locate(1, 52);
  host().ega.Print("At 1432  ToGo:B45 P2m O>9 M 8");  // the status line before
  station.no_clear = 1;                               // an overlay keeps what the page holds
  ChooseMap();
  EXPECT_TRUE(ShowsFramedText(25, 16, "|<-- 64 Statute Mi -->"));
  EXPECT_TRUE(ShowsFramedText(25, 40, "|"));
  EXPECT_TRUE(ShowsFramedText(25, 54, "Track Memory is 0 % full."));
  EXPECT_TRUE(ShowsText(1, 52, "   ReDrawing WORLD.MAP        "));
  EXPECT_TRUE(testing::LineHasColour(Screen(), 348, 121, 319, kYellow));  // the scale bar: 200 pixels
  EXPECT_TRUE(testing::LineHasColour(Screen(), 336, 417, 638, 4));         // track memory frame
  EXPECT_EQ(Screen().At(1, 100), 0);                                       // not locked: no frame
}

TEST_F(Projection, FirstUseGuidanceWhileTheOwnPositionIsUnset) {
  station.own_pos_unset = base::kTrue;
  ShowWorld(64);
  EXPECT_TRUE(ShowsFramedText(3, 51, "Move cursor to your  QTH with"));
  EXPECT_TRUE(ShowsFramedText(5, 51, "(ctrl) PgDn. Then press I & M"));
  EXPECT_TRUE(ShowsFramedText(19, 65, "Use F1 for HELP"));
  EXPECT_EQ(Screen().At(396, 28), 10);
}

TEST_F(Projection, SlotLabelsShowUpToTheirRange) {
  ShowWorld(16, " 0,0,15\n 0,-1,0\nNEAR, 0.01, 0.01, 16\nFAR, 0.02, 0.02, 8\n");
  // NEAR ends just left of its point: row round(y / 14), column round(x / 8 - 4).
  const int row = static_cast<int>(std::nearbyint(ProjectY(0.01f) / 14));
  const int column = static_cast<int>(std::nearbyint(ProjectX(0.01f) / 8 - 4));
  EXPECT_TRUE(ShowsText(row, column, "NEAR"));
  const int far_row = static_cast<int>(std::nearbyint(ProjectY(0.02f) / 14));
  const int far_column = static_cast<int>(std::nearbyint(ProjectX(0.02f) / 8 - 3));
  EXPECT_FALSE(ShowsText(far_row, far_column, "FAR"));
}

TEST_F(Projection, LabelIsWrittenOnlyInsideItsLimits) {
  struct Case {
    float x, y;
    bool written;
    int row, column;
  } const cases[] = {
      {200, 100, true, 7, 22},   // round(100 / 14) = 7, round(200 / 8 - 3) = 22
      {631, 100, true, 7, 76},   // just inside the right edge
      {632, 100, false, 0, 0},   // within 8 pixels of the right edge
      {33, 100, true, 7, 1},     // starts in column 1
      {32, 100, false, 0, 0},    // would start left of column 1
      {200, 28, false, 0, 0},    // in the readout rows
      {200, 29, true, 2, 22},
      {200, 336, false, 0, 0},   // in the status rows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.x) + "," + ::testing::PrintToString(c.y));
    host().ega.Cls();
    DrawLabel(c.x, c.y, "ABC", 0);
    EXPECT_EQ(CountColour(15) > 0, c.written);
    if (c.written) {
      EXPECT_TRUE(ShowsText(c.row, c.column, "ABC"));
    }
  }
  host().ega.Cls();
  DrawLabel(200, 100, "ABC", 1);  // a row offset moves it a row up
  EXPECT_TRUE(ShowsText(6, 22, "ABC"));
}

TEST_F(Projection, LabelWithASymbolDropsItsFirstThreeCharacters) {
  host().ega.Cls();
  DrawLabel(200, 100, "$/ATOWN", 0);
  EXPECT_TRUE(ShowsText(7, 21, "TOWN"));
}

TEST_F(Projection, ReadoutWaitsWhileKeysRepeatButTheMarkMovesAtOnce) {
  ShowWorld(64);
  EXPECT_TRUE(ShowsFramedText(1, 1, " Rng  64 Miles "));
  EXPECT_TRUE(ShowsFramedText(2, 1, " Lat  00 00.00N"));
  EXPECT_TRUE(ShowsFramedText(3, 1, " Lon 000 00.00W"));
  driver_->Sleep(1);
  Press(ExtendedKey(platform::scan::kUp));  // the first key after a pause
  EXPECT_EQ(station.readout_pending, 0);
  Press(ExtendedKey(platform::scan::kUp));  // at once: the readout waits
  Press(ExtendedKey(platform::scan::kUp));
  EXPECT_EQ(station.readout_pending, base::kTrue);
  EXPECT_NEAR(station.cursor_lat, 15 / 156.25f, 1e-5f);
  EXPECT_EQ(station.cursor_mark_y, 175 - 15);
  EXPECT_EQ(Screen().At(324, 175 - 15), kYellow);  // the circle's east point
  EXPECT_EQ(Screen().At(324, 175 - 10), 0);        // the previous circles erased
  EXPECT_EQ(Screen().At(324, 175 - 5), 0);
  EXPECT_TRUE(ShowsFramedText(2, 1, " Lat  00 01.92N"));  // the readout of the first key only
  driver_->Sleep(0.2);
  host().ega.Locate(2, 12);
  host().ega.Print("Knoxville");  // a map label under the box
  core::DispatchKeys();  // no key: the key loop catches up
  EXPECT_EQ(station.readout_pending, 0);
  EXPECT_TRUE(ShowsFramedText(2, 1, " Lat  00 05.76N"));
  int label_pixels = 0;  // in column 16, inside the box's right edge
  for (int y = 14; y < 28; ++y)
    for (int x = 120; x < 126; ++x) label_pixels += Screen().At(x, y) != 0;
  EXPECT_EQ(label_pixels, 0) << "the label's tail stays beside the readout";
}

TEST_F(Projection, CursorKeysStepInVerticalPixels) {
  ShowWorld(64);
  const float u = 1 / 156.25f;
  struct Case {
    platform::Key key;
    float north, west;
  } const cases[] = {
      {ExtendedKey(platform::scan::kUp), 5, 0},     {ExtendedKey(platform::scan::kDown), -5, 0},
      {ExtendedKey(platform::scan::kLeft), 0, 5},   {ExtendedKey(platform::scan::kRight), 0, -5},
      {"8", 20, 0}, {"2", -20, 0}, {"4", 0, 20}, {"6", 0, -20},
  };
  for (const auto& c : cases) {
    station.cursor_lat = station.cursor_long = 0;
    Press(c.key);
    EXPECT_NEAR(station.cursor_lat, c.north * u, 1e-6f);
    EXPECT_NEAR(station.cursor_long, c.west * u, 1e-6f);
  }
  Press("\x1b");
  EXPECT_EQ(station.cursor_lat, station.view_lat);
  EXPECT_EQ(station.cursor_long, station.view_long);
}

TEST_F(Projection, ZoomKeysMultiplyTheRangeAndRecentreOnTheCursor) {
  struct Case {
    float range;
    platform::Key key;
    float result;
  } const cases[] = {
      {64, ExtendedKey(platform::scan::kPgUp), 128},    {64, ExtendedKey(platform::scan::kPgDn), 32},
      {0.125f, ExtendedKey(platform::scan::kPgDn), 0.125f}, {2048, ExtendedKey(platform::scan::kCtrlPgUp), 8192},
      {64, ExtendedKey(platform::scan::kCtrlPgDn), 8},  {64, ExtendedKey(platform::scan::kHome), 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    ShowWorld(c.range);
    station.cursor_lat = 0.01f;
    station.cursor_long = -0.02f;
    Press(c.key);
    EXPECT_EQ(station.view_range, c.result);
    EXPECT_EQ(station.view_lat, 0.01f);
    EXPECT_EQ(station.view_long, -0.02f);
    EXPECT_EQ(station.cursor_lat, 0.01f);  // the cursor is on the new centre
  }
}

TEST_F(Projection, EndAndDigitKeysRecallViews) {
  ShowWorld(64);
  station.home_lat = 10;
  station.home_long = 20;
  station.home_range = 512;
  Press(ExtendedKey(platform::scan::kEnd));
  EXPECT_EQ(station.view_lat, 10);
  EXPECT_EQ(station.view_range, 512);
  station.view_keys[3] = {5, 6, 32};
  Press("3");
  EXPECT_EQ(station.view_lat, 5);
  EXPECT_EQ(station.view_range, 32);
  EXPECT_EQ(station.pixels_per_degree, 10000 / 32.0f);  // redrawn
  Press("7");  // nothing saved under 7
  EXPECT_EQ(station.view_lat, 5);
}

base::Record80 StationAt(const char* call, const char* position) {
  base::Record80 r;
  r.Put(1, 9, call);
  r.Put(26, 18, position);
  r.Put(44, 1, ">");
  return r;
}

TEST_F(Projection, EnterHooksAndReleasesTheStationUnderTheCursor) {
  ShowWorld(64);
  station.posit_list[1] = StationAt("K1AAA", "0001.00N/00001.00W");
  station.posit_list[2] = StationAt("K1BBB", "0030.00N/00030.00W");
  station.posit_count = 2;
  // Within ViewRange x 0.0008 = 0.0512 degrees of the cursor.
  station.cursor_lat = 0.5f + 0.05f;
  station.cursor_long = 0.5f - 0.05f;
  Press("\r");
  EXPECT_EQ(station.hooked_index, 2);
  EXPECT_EQ(station.found_index, 2);
  Press("\r");
  EXPECT_EQ(station.hooked_index, -1);
  station.cursor_lat = 0.5f + 0.06f;  // just outside
  // The notice is shown a moment, then cleared, so that it never comes back
  // with the map's page later.
  bool shown = false;
  driver_->on_sleep = [&] {
    shown = ShowsFramedText(22, 1, "Nothing found...") && Screen().At(128, 22 * 14 - 7) == 10;
  };
  Press("\r");
  driver_->on_sleep = nullptr;
  EXPECT_EQ(station.hooked_index, -1);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(ShowsFramedText(22, 1, "                "));
  EXPECT_EQ(Screen().At(128, 22 * 14 - 7), 0);
}

TEST_F(Projection, PlusAndMinusStepThroughStationsWithTheOffScreenNote) {
  ShowWorld(64);
  station.posit_list[0] = StationAt("OWN", "0000.00N/00000.00W");
  station.posit_list[1] = StationAt("K1AAA", "0001.00N/00001.00W");
  station.posit_list[2] = StationAt("K1BBB", "4000.00N/07400.00W");
  station.posit_count = 2;
  station.found_index = 0;
  const std::string note = " NOTE:  STATION IS OFF SCREEN.   HIT HOME KEY TO RE-CENTER and RE-DRAW MAP     ";
  Press("+");
  EXPECT_EQ(station.found_index, 1);
  EXPECT_EQ(station.hooked_index, -1);  // a cursor station, not hooked
  EXPECT_NEAR(station.cursor_lat, 1 / 60.0f, 1e-5f);
  EXPECT_FALSE(FramedRowShows(25, 1, note));  // 1/60 degree is on screen at range 64
  Press("+");
  EXPECT_EQ(station.found_index, 2);
  EXPECT_TRUE(FramedRowShows(25, 1, note));
  Press("+");
  EXPECT_EQ(station.found_index, 0);  // wraps to the own station
  Press("-");
  EXPECT_EQ(station.found_index, 2);  // and back to the last
}

TEST_F(Projection, OffScreenLimitsAreRangeOver38And55) {
  ShowWorld(64);
  EXPECT_FALSE(IsOffScreen(0, 64 / 38.0f - 0.01f));
  EXPECT_TRUE(IsOffScreen(0, 64 / 38.0f + 0.01f));
  EXPECT_FALSE(IsOffScreen(64 / 55.0f - 0.01f, 0));
  EXPECT_TRUE(IsOffScreen(-(64 / 55.0f + 0.01f), 0));
}

TEST_F(Projection, SpaceShowsTheMapPageOrRedraws) {
  station.page_flip_ok = 1;
  ShowWorld(64);
  EXPECT_EQ(host().ega.visible_page(), 1);  // the map lives on page 1
  station.border_mode = base::kTrue;
  host().ega.SetPages(0, 0);  // a list screen
  station.screen_name = "POSITS";
  Press(" ");
  EXPECT_EQ(host().ega.visible_page(), 1);
  EXPECT_EQ(station.screen_name, "MAP");
  EXPECT_EQ(station.border_mode, 0);
  host().ega.page(1).Set(600, 200, 5);
  Press(" ");  // the map is shown: redraw it
  EXPECT_EQ(host().ega.page(1).At(600, 200), 0);
}

TEST_F(Projection, F7TogglesFortyThreeRowsWhereAvailable) {
  ShowWorld(64);
  station.rows_43_ok = 43;
  Press(ExtendedKey(platform::scan::kF1 + 6));
  EXPECT_EQ(station.bottom_row, 43);
  EXPECT_EQ(station.row_height, 8);
  EXPECT_TRUE(ShowsText(15, 10, "HIGH RESOLUTION 43 LINE MODE.  Hit any ZOLT command to continue..."));
  Press(ExtendedKey(platform::scan::kF1 + 6));
  EXPECT_EQ(station.bottom_row, 25);
  EXPECT_EQ(station.row_height, 14);
  station.rows_43_ok = 25;
  Press(ExtendedKey(platform::scan::kF1 + 6));
  EXPECT_EQ(station.bottom_row, 25);
}

}  // namespace
}  // namespace zolt::map

namespace zolt::map {
namespace {

// The shipped map set at ranges from the world down to a county: each view
// gets a map, and the pictures are written to the build folder to look at.
TEST(MapScreenshots, ShippedMapSetFitsEveryRange) {
  testing::InstallTestHost();
  host().dir = std::make_unique<platform::StationDir>(std::filesystem::path(ZOLT_SOURCE_DIR) / "data" / "station");
  station.page_flip_ok = 0;
  station.use_list_default = base::kTrue;
  LoadMapList();
  const auto folder = std::filesystem::path(ZOLT_BINARY_DIR) / "map-shots";
  std::filesystem::create_directories(folder);
  // At range 8 the default view (in Kansas, near Missouri) lies within the
  // western part of Missouri's counties, the smallest map that holds it.
  struct Case {
    float range;
    const char* map;
  } const cases[] = {{8192, "WORLD.MAP"}, {1024, "USA.MAP"}, {256, ""}, {64, ""}, {8, "MO1.MAP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    station.view_range = c.range;
    ChooseMap();
    const std::string shown = MapEntryName(static_cast<int>(station.current_map));
    if (*c.map) {
      EXPECT_EQ(shown, c.map);
    }
    if (c.range < 8192) {
      EXPECT_NE(shown, "WORLD.MAP") << "only the world map fits";
    }
    int drawn = 0;
    for (uint8_t p : host().ega.page(0).pixels()) drawn += p != 0;
    EXPECT_GT(drawn, 2000);
    const std::string name = "range" + std::to_string(static_cast<int>(c.range)) + ".png";
    EXPECT_TRUE(platform::WritePng(host().ega, host().ega.page(0), (folder / name).string()));
  }
}

}  // namespace
}  // namespace zolt::map

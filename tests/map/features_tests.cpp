// Feature switches and their filter on map segments, the FEATURES menu and
// its redraw codes, map borders with their thresholds, Lock and Overlay.
#include "map/features.h"

#include <gtest/gtest.h>

#include <string>

#include "base/state.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "map_fixture.h"

namespace zolt::map {
namespace {

using base::kTrue;
using platform::host;
using testing::MapTest;

// The filter gets the drawing colour by reference and may change it, and it sets shown. Roads are
// 4, 7 and 12, water is 3 and borders are 6. Dimming takes 8 off a colour above 8, so 15 gives 7
// and 9 gives 1, while 8 itself stays.
TEST(FeatureFilter, ClassesAndDimming) {
  struct Case {
    const char* name;
    float roads, water, borders, dim, border_mode;
    int colour;
    bool shown;
    int shown_colour;
  } const cases[] = {
      {"all on", kTrue, kTrue, kTrue, 0, 0, 12, true, 12},
      {"roads off 4", 0, kTrue, kTrue, 0, 0, 4, false, 4},
      {"roads off 7", 0, kTrue, kTrue, 0, 0, 7, false, 7},
      {"roads off 12", 0, kTrue, kTrue, 0, 0, 12, false, 12},
      {"roads off keeps 3", 0, kTrue, kTrue, 0, 0, 3, true, 3},
      {"roads off keeps 8", 0, kTrue, kTrue, 0, 0, 8, true, 8},
      {"water off", kTrue, 0, kTrue, 0, 0, 3, false, 3},
      {"borders off", kTrue, kTrue, 0, 0, 0, 6, false, 6},
      // The class test uses the colour before dimming: 14 dims to 6 and stays.
      {"dim 14 with borders off", kTrue, kTrue, 0, kTrue, 0, 14, true, 6},
      {"dim keeps 8", kTrue, kTrue, kTrue, kTrue, 0, 8, true, 8},
      {"dim 9", kTrue, kTrue, kTrue, kTrue, 0, 9, true, 1},
      {"border mode dims", kTrue, kTrue, kTrue, 0, kTrue, 15, true, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh station, so nothing of the case before takes part.
    station = {};
    station.feature_roads = c.roads;
    station.feature_water = c.water;
    station.feature_borders = c.borders;
    station.feature_dim = c.dim;
    station.border_mode = c.border_mode;
    int colour = c.colour;
    bool shown = false;
    FeatureFilter(colour, shown);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(colour, c.shown_colour);
  }
}

// Draws a map of coloured lines through the list and map readers, then reads the colours back from
// the screen. Menu keys are queued before the call that reads them.
class Features : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    station.view_range = 64;
  }
  // One horizontal line per colour, 16 units (25 pixels at range 64) apart.
  void ShowColourBands(std::initializer_list<int> colours) {
    std::string body;
    int y = -96;
    for (int colour : colours) {
      body += " 0,0," + std::to_string(colour) + "\n -50," + std::to_string(y) + "\n 50," + std::to_string(y) + "\n";
      // At range 64 a degree is 10000 / 64 = 156.25 pixels and holds 100 units, so a unit is 25/16
      // pixel. From y = -96 the first row is 175 - 150 = 25, the next 50; steps of 16 keep the
      // integer division exact.
      band_y_.push_back(175 + y * 25 / 16);
      y += 16;
    }
    WriteList("WORLD.MAP, 0, 0, 20000\n");
    WriteMap("WORLD.MAP", MapText(0, 0, 100, body));
    LoadMapList();
  }
  int BandColour(size_t band) const { return Screen().At(330, band_y_[band]); }
  // Grows with each ShowColourBands call, so a test calls it once for the index to match its
  // colours.
  std::vector<int> band_y_;
};

TEST_F(Features, RoadsOffHidesRoadColoursOnlyAndDarkGreyStaysDashed) {
  station.feature_roads = 0;
  ShowColourBands({4, 7, 12, 3, 6, 14, 8});
  EXPECT_EQ(BandColour(0), 0);
  EXPECT_EQ(BandColour(1), 0);
  EXPECT_EQ(BandColour(2), 0);
  EXPECT_EQ(BandColour(3), 3);
  EXPECT_EQ(BandColour(4), 6);
  EXPECT_EQ(BandColour(5), 14);
  std::string dashes;
  // The 32 columns span two periods of the pattern, eight pixels off and eight on.
  for (int x = 213; x < 245; ++x) dashes += Screen().At(x, band_y_[6]) == 8 ? '#' : '.';
  EXPECT_EQ(dashes, "........########........########");
  EXPECT_TRUE(ShowsFramedText(1, 18, " Features OFF = R "));
}

TEST_F(Features, DimWithBordersOffDrawsFourteenAsBrown) {
  station.feature_dim = kTrue;
  station.feature_borders = 0;
  ShowColourBands({14, 6, 9});
  EXPECT_EQ(BandColour(0), 6);
  EXPECT_EQ(BandColour(1), 0);
  EXPECT_EQ(BandColour(2), 1);
}

TEST_F(Features, MenuAnswersAndTheirRedrawCodes) {
  struct Case {
    const char* keys;
    int code;
  } const cases[] = {
      {"\r", 0},        // no answer
      {"c", 1},         // Calls off: a full redraw
      {"c", 2},         // Calls on again: only the stations over the picture
      {"l", 1}, {"l", 3},
      {"h", 1}, {"h", 2},
      {"d", 1}, {"r", 1}, {"w", 1}, {"b", 1}, {"x", 1},
  };
  // The station is kept from case to case, so a letter given twice turns its switch off and then
  // on.
  for (const auto& c : cases) {
    testing::TypeKeys(c.keys);
    EXPECT_EQ(FeaturesMenu(), c.code) << c.keys;
  }
  EXPECT_EQ(station.feature_calls, kTrue);
  EXPECT_EQ(station.feature_dim, kTrue);
  EXPECT_EQ(station.feature_roads, 0);
  EXPECT_EQ(station.feature_water, 0);
  EXPECT_EQ(station.feature_borders, 0);
}

TEST_F(Features, AllOffHidesVectorsAndAllOnRestoresEverySwitch) {
  testing::TypeKeys("a");
  FeaturesMenu();
  EXPECT_EQ(station.feature_all, 0);
  EXPECT_EQ(station.feature_roads, 0);
  EXPECT_EQ(station.feature_water, 0);
  EXPECT_EQ(station.feature_labels, 0);
  EXPECT_EQ(station.feature_calls, kTrue);
  // 15 belongs to none of the road, water and border colours, so it is feature_all that hides it.
  ShowColourBands({15});
  EXPECT_EQ(BandColour(0), 0);
  EXPECT_TRUE(ShowsFramedText(1, 18, " Features OFF = A L R W "));
  // Dim and borders are put against their normal state, so that the second A has something to
  // undo.
  station.feature_dim = kTrue;
  station.feature_borders = 0;
  testing::TypeKeys("a");
  FeaturesMenu();
  for (float flag : {station.feature_all, station.feature_borders, station.feature_calls, station.feature_headings,
                     station.feature_labels, station.feature_roads, station.feature_water})
    EXPECT_EQ(flag, kTrue);
  EXPECT_EQ(station.feature_dim, 0);
}

// The marker pixel is on no map: a cleared screen loses it, a picture drawn over keeps it. So it
// tells which of the redraws FeaturesCommand made from the menu's code.
TEST_F(Features, CallsOffRedrawsTheMapWhileCallsOnOnlyAddsToIt) {
  ShowColourBands({15});
  host().ega.PSet(600, 300, 5);  // something on the present picture
  testing::TypeKeys("c");
  FeaturesCommand();  // Calls off: redrawn
  EXPECT_EQ(Screen().At(600, 300), 0);
  host().ega.PSet(600, 300, 5);
  testing::TypeKeys("c");
  FeaturesCommand();  // Calls on: drawn over
  EXPECT_EQ(Screen().At(600, 300), 5);
}

TEST_F(Features, TintSwapsTheScreenColoursExceptIn640x200) {
  testing::TypeKeys("t");
  FeaturesMenu();
  EXPECT_EQ(station.feature_tint, kTrue);
  EXPECT_EQ(station.text_foreground, 8);
  // Screen colour 0 now has the palette value that belongs to 15 by default.
  EXPECT_EQ(host().ega.Palette(0), platform::kDefaultPalette[15]);
  testing::TypeKeys("t");
  FeaturesMenu();
  EXPECT_EQ(station.feature_tint, 0);
  EXPECT_EQ(host().ega.Palette(0), platform::kDefaultPalette[0]);
  host().ega.SetMode(platform::DisplayMode::kCga);
  testing::TypeKeys("t");
  FeaturesMenu();
  // The switch was off before the key, so it was left alone here and not turned off.
  EXPECT_EQ(station.feature_tint, 0);
}

class Borders : public MapTest {
 protected:
  // At range 64 around 0, 0: a map of range 32 on the centre, whose outline
  // is 83 pixels above and below and 133 to each side of the centre.
  void SetUp() override {
    MapTest::SetUp();
    station.view_range = 64;
    WriteList("WORLD.MAP, 0, 0, 20000\nSMALL.MAP, 0, 0, 32\n");
    // This map has a header but no points, so no map line can be taken for an outline.
    WriteMap("WORLD.MAP", MapText(0, 0, 100, " 0,0,15\n"));
    LoadMapList();
  }
  // 32 miles are 32/60 of a degree, times 156.25 gives 83 pixels up; sideways the scale is 1.6
  // times that, which gives 133. The two points lie on the top and left edges.
  bool SmallOutlined() const { return Screen().At(320, 175 - 83) == 10 && Screen().At(320 - 133, 175) == 10; }
};

TEST_F(Borders, ThresholdIsAtMostHalfTheRangeAndF3LowersIt) {
  BordersCommand();
  EXPECT_EQ(station.border_threshold, 32);
  EXPECT_FALSE(SmallOutlined());  // range 32 does not exceed 32
  EXPECT_TRUE(ShowsFramedText(24, 1, " Showing BORDERS of all MAPS in  MAPLIST.MAP file with ranges greater than 32 "));
  EXPECT_TRUE(ShowsFramedText(25, 1, " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps."));
  SmallerBorders();
  EXPECT_EQ(station.border_threshold, 16);
  EXPECT_TRUE(SmallOutlined());
  // Ten more halvings of 16 would end near 0.016, but the threshold stops at 0.25.
  for (int i = 0; i < 10; ++i) SmallerBorders();
  EXPECT_EQ(station.border_threshold, 0.25f);
  LargerBorders();  // doubles, then the redraw caps it at half the range again
  EXPECT_EQ(station.border_threshold, 0.5f);
}

TEST_F(Borders, HierarchyFillsTheBoxesAndSpaceCancels) {
  // Low enough for the map of range 32 to get its box, which spans 187 to 453 across and 92 to 258
  // down, so 300, 200 lies inside.
  station.border_threshold = 8;
  HierarchyCommand();
  EXPECT_EQ(Screen().At(300, 200), 10);  // inside the filled box
  EXPECT_EQ(station.hierarchy_fill, kTrue);
  host().keyboard.Push(" ");
  // The space goes through the map's key handler, which ends both the border display and its
  // filling.
  ShowMapKey();
  EXPECT_EQ(station.border_mode, 0);
  EXPECT_EQ(station.hierarchy_fill, 0);
}

TEST_F(Borders, CentreCrossesOfMapsNearTheViewRange) {
  struct Case {
    float view_range;
    int colour;
  } const cases[] = {
      {64, 0},    // range x 2 must exceed the view range
      {48, 15},   // white: the map's range is below the view's
      {32, 14},   // yellow from the view's range on
      {16, 0},    // the view range must exceed half the map's range
  };
  // For the map of range 32, view 64 fails as 2 x 32 is not above it, 48 and 32 pass, and 16 fails
  // as it is not above 32 / 2. WORLD at 20000 is too large for a cross at these views.
  for (const auto& c : cases) {
    station.view_range = c.view_range;
    ChooseMap();
    EXPECT_EQ(Screen().At(323, 175), c.colour) << c.view_range;  // right arm of the cross
    EXPECT_EQ(Screen().At(317, 175), c.colour) << c.view_range;
  }
}

TEST_F(Features, OverlayTwiceReturnsToTheFirstMapDrawnOverThePicture) {
  // Both maps contain the view, and the later entry is shown first. Their lines lie 50 units to
  // either side of the centre row, 50 x 25/16 = 78 pixels.
  WriteList("WIDE.MAP, 0, 0, 1000\nNEAR.MAP, 0, 0, 200\n");
  WriteMap("WIDE.MAP", MapText(0, 0, 100, " 0,0,13\n -50,-50\n 50,-50\n"));
  WriteMap("NEAR.MAP", MapText(0, 0, 100, " 0,0,11\n -50,50\n 50,50\n"));
  LoadMapList();
  const int wide_y = 175 - 78, near_y = 175 + 78;
  EXPECT_EQ(Screen().At(330, near_y), 11);
  EXPECT_EQ(Screen().At(330, wide_y), 0);
  OverlayCommand();
  EXPECT_EQ(station.current_map, 1);
  EXPECT_EQ(Screen().At(330, wide_y), 13);
  EXPECT_EQ(Screen().At(330, near_y), 11);  // the first map is still there
  EXPECT_EQ(station.no_clear, 0);           // for one redraw only
  host().ega.PSet(600, 300, 5);
  OverlayCommand();
  EXPECT_EQ(station.current_map, 2);
  EXPECT_EQ(Screen().At(600, 300), 5);
}

TEST_F(Features, LockTwiceErasesTheFrame) {
  WriteList("WORLD.MAP, 0, 0, 20000\n");
  WriteMap("WORLD.MAP", MapText(0, 0, 100, " 0,0,15\n"));
  LoadMapList();
  LockCommand();
  EXPECT_EQ(Screen().At(639, 300), 15);
  EXPECT_EQ(Screen().At(1, 336), 15);
  LockCommand();
  // -1 stands for no lock, since 0 is a valid slot.
  EXPECT_EQ(station.locked_slot, -1);
  EXPECT_EQ(Screen().At(639, 300), 0);
}

}  // namespace
}  // namespace zolt::map

// The map list reader, the choice of map for a view, the four map slots and
// the map file reader, on small lists and maps in a temporary station
// directory.
#include "map/map_files.h"

#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "base/state.h"
#include "map/features.h"
#include "map_fixture.h"

namespace zolt::map {
namespace {

using base::State;
using testing::FramedRowShows;
using testing::MapTest;
using testing::ShowsText;

// A tiny map: one segment of two points in colour 15.
const std::string kTinyBody = " 0,0,15\n 10,10\n 20,20\n";

// Turns list and map files written by the tests into a loaded station and checks the stored values
// and the drawn screen. LoadMapList reads the list, picks the last entry that contains the view
// and loads its file into one of four slots. ChooseMap repeats the choice after a test has changed
// the view, while ShowMap shows the entry set in current_map. The four fixtures add nothing to
// MapTest; they group the tests by name.
class MapList : public MapTest {};
class MapChoice : public MapTest {};
class MapSlots : public MapTest {};
class MapFile : public MapTest {};

TEST_F(MapList, ReadsViewFreeTextAndEntriesSkippingAsteriskNames) {
  // The second argument is the head of the file. Its first three lines give the view, and text
  // after a comma there is ignored; the map entries follow the BEGIN line.
  WriteList("A.MAP, 10, 20, 3000, a comment\n*OLD.MAP, 1, 2, 3\nB.MAP, 30.5, -40, 500\n",
            " 37.5, lat\n 95.25, long\n 1024\n 0,!ZOLT1<abcdefghijklmnopq\nfree text\n* BEGIN\n");
  WriteMap("A.MAP", MapText(0, 0, 100, kTinyBody));
  WriteMap("B.MAP", MapText(0, 0, 100, kTinyBody));
  LoadMapList();
  const State& s = station;
  EXPECT_EQ(s.map_count, 2);
  EXPECT_EQ(s.map_list[1].name.str(), "A.MAP       ");
  EXPECT_EQ(s.map_list[1].latitude, 10);
  EXPECT_EQ(s.map_list[1].longitude, 20);
  EXPECT_EQ(s.map_list[1].range, 3000);
  EXPECT_EQ(s.map_list[2].name.str(), "B.MAP       ");  // the asterisk entry used no index
  EXPECT_EQ(s.map_list[2].latitude, 30.5f);
  EXPECT_EQ(s.map_list[2].longitude, -40);
  EXPECT_EQ(s.view_keys[1].lat, 37.5f);
  EXPECT_EQ(s.view_keys[1].lon, 95.25f);
  EXPECT_EQ(s.view_keys[1].range, 1024);
  // The 17 characters behind the < sign of the fourth line.
  EXPECT_EQ(s.ssid_symbol_table, "abcdefghijklmnopq");
  EXPECT_EQ(s.screen_name, "MAP");
}

// The range is rounded down: 100 gives 64 and 0.3 gives 0.25. Without use_list_default the
// station's own view is kept, but its range is rounded too, so 600 gives 512.
TEST_F(MapList, ListViewIsTakenOnlyWithUseListDefaultAndRoundedToAPowerOfTwo) {
  struct Case {
    const char* range_line;
    bool use_default;
    float view_range;
  } const cases[] = {{" 100", true, 64}, {" 64", true, 64}, {" 0.3", true, 0.25f}, {" 100", false, 512}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range_line);
    // SetUp runs again for each case, so that none sees the station the one before left.
    SetUp();
    WriteList("A.MAP, 0, 0, 20000\n", std::string(" 12\n 34\n") + c.range_line + "\n 0\n");
    WriteMap("A.MAP", MapText(0, 0, 100, kTinyBody));
    station.use_list_default = base::Flag(c.use_default);
    station.view_lat = 1;
    station.view_long = 2;
    station.view_range = 600;
    LoadMapList();
    EXPECT_EQ(station.view_range, c.view_range);
    EXPECT_EQ(station.view_lat, c.use_default ? 12 : 1);
    EXPECT_EQ(station.cursor_long, c.use_default ? 34 : 2);
  }
}

TEST_F(MapList, MissingListStopsOnlyWhenNoCentreIsSet) {
  station.map_list_name = "MAPLIST.XYZ";
  // With a centre set, the missing list is reported, the name falls back to MAPLIST.ZOL and the
  // program goes on.
  station.view_lat = 40.2f;
  LoadMapList();
  EXPECT_TRUE(ShowsText(1, 1, "FILE NOT FOUND"));
  EXPECT_EQ(station.map_list_name, "MAPLIST.ZOL");

  // Set again, because the first call replaced the name.
  station.map_list_name = "MAPLIST.XYZ";
  station.view_lat = 0.4f;  // rounds to 0: no centre
  station.view_long = -0.3f;
  EXPECT_THROW(LoadMapList(), base::ProgramEnd);
  EXPECT_TRUE(ShowsText(1, 1, "Can't run without MAPLIST.XYZ file!"));
}

// 167 entries pass quietly, 168 already bring the warning although all of them are kept, and 200
// are cut at 170.
TEST_F(MapList, TooManyEntriesAreCutAt170WithAWarning) {
  struct Case {
    int entries;
    float map_count;
    bool warned;
  } const cases[] = {{167, 167, false}, {168, 168, true}, {200, 170, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    SetUp();
    std::string entries;
    for (int i = 1; i <= c.entries; ++i) entries += "M" + std::to_string(i) + ".MAP, 0, 0, 20000\n";
    WriteList(entries);
    // Each entry contains the view, so the last one kept is loaded and its file must exist:
    // M170.MAP for 200 entries.
    for (int i = 1; i <= 170; ++i) WriteMap("M" + std::to_string(i) + ".MAP", MapText(0, 0, 100, kTinyBody));
    double slept = 0;
    bool shown = false;
    // The warning is looked for while the driver sleeps, because the map is drawn after that
    // pause. The seconds slept are noted at the same moment.
    driver_->on_sleep = [&] {
      slept = driver_->slept_s;
      shown = ShowsText(12, 25, "Too many MAPS in MAPLIST.map file") &&
              ShowsText(14, 16, "Remove mapnames for maps you dont need from the file.");
    };
    LoadMapList();
    EXPECT_EQ(station.map_count, c.map_count);
    EXPECT_EQ(shown, c.warned);
    EXPECT_EQ(slept >= 4, c.warned);
  }
}

// The answer is put in capitals and padded to three characters, so us gives MAPLIST.US with a
// blank at the end. The new list then sets the view and the map, its range of 100 rounded down to
// 64.
TEST_F(MapList, ChangedExtensionReplacesCharacters9To11AndReadsTheList) {
  WriteFile("MAPLIST.US", " 40\n 100\n 100\n 0\n* BEGIN *\nA.MAP, 40, 100, 2000\n");
  WriteMap("A.MAP", MapText(40, 100, 100, kTinyBody));
  testing::TypeKeys("us\r");
  ChangeMapList();
  EXPECT_EQ(station.map_list_name, "MAPLIST.US ");
  EXPECT_EQ(station.view_lat, 40);
  EXPECT_EQ(station.view_range, 64);
  EXPECT_EQ(station.map_slots[0].loaded_name, "A.MAP       ");

  testing::TypeKeys("long\r");  // four characters change nothing
  ChangeMapList();
  EXPECT_EQ(station.map_list_name, "MAPLIST.US ");
}

// Bad lists are read as far as they go and never crash: missing lines,
// non-numeric values, huge numbers, no BEGIN line.
TEST_F(MapList, BrokenListsAreReadAsFarAsTheyGo) {
  struct Case {
    const char* name;
    const char* text;
    float map_count;
  } const cases[] = {
      {"no begin line", " 0\n 0\n 64\n 0\nA.MAP, 0, 0, 20000\n", 1},  // keeps the earlier list
      {"ends in the header", " 0\n", 1},
      {"non-numeric", "x\ny\nz\nw\n* BEGIN *\nB.MAP, north, west, far\nA.MAP,0,0,20000\n", 2},
      {"huge numbers", " 1e39\n -1e300\n 1e45\n 0\n* BEGIN *\nA.MAP, 1e39, -1e39, 1e300\n", 1},
      {"name only", " 0\n 0\n 64\n 0\n* BEGIN *\nA.MAP\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteMap("A.MAP", MapText(0, 0, 100, kTinyBody));
    WriteList("A.MAP, 0, 0, 20000\n");
    LoadMapList();  // a good list first, so that a map has been loaded
    WriteFile("MAPLIST.ZOL", c.text);
    // Lets the broken view lines reach the station, where the range must end up between 0.125 and
    // 8192 whatever they held.
    station.use_list_default = base::kTrue;
    EXPECT_NO_THROW(LoadMapList());
    EXPECT_EQ(station.map_count, c.map_count);
    EXPECT_GE(station.view_range, 0.125f);
    EXPECT_LE(station.view_range, 8192);
  }
}

// A drive letter, a leading backslash or a leading dot keeps a name as it is. A backslash further
// on does not count, so a name that starts with SUB still gets the directory.
TEST(MapNames, ResolveAgainstTheMapDirectoryUnlessRooted) {
  struct Case {
    const char* name;
    const char* resolved;
  } const cases[] = {{"US.MAP", "MAPS\\US.MAP"},
                     {"C:US.MAP", "C:US.MAP"},
                     {"\\OTHER\\US.MAP", "\\OTHER\\US.MAP"},
                     {".\\US.MAP", ".\\US.MAP"},
                     {"SUB\\US.MAP", "MAPS\\SUB\\US.MAP"}};
  for (const auto& c : cases) EXPECT_EQ(ResolveMapName(c.name, "MAPS"), c.resolved) << c.name;
}

// ---- Choosing the map ----

TEST_F(MapChoice, LastFittingEntryIsShownAndAltmapShowsTheOneBefore) {
  // AWAY lies far from the view, so NEAR is the last entry that fits. AWAY gets no file, as it is
  // not loaded.
  WriteList("WIDE.MAP, 0, 0, 1000\nNEAR.MAP, 0.5, 0.5, 200\nAWAY.MAP, 50, 50, 100\n");
  WriteMap("WIDE.MAP", MapText(0, 0, 100, kTinyBody));
  WriteMap("NEAR.MAP", MapText(0, 0, 100, kTinyBody));
  station.use_list_default = base::kTrue;
  LoadMapList();
  EXPECT_EQ(station.current_map, 2);
  EXPECT_EQ(station.alt_map, 1);
  EXPECT_EQ(station.map_slots[0].loaded_name, "NEAR.MAP    ");
  AltMapCommand();
  EXPECT_EQ(station.current_map, 1);
  EXPECT_EQ(station.alt_map, 2);
  // WIDE is looked up through current_slot, a float that must be cast before it can index the
  // array.
  EXPECT_EQ(station.map_slots[static_cast<int>(station.current_slot)].loaded_name, "WIDE.MAP    ");
}

TEST_F(MapChoice, FitNeedsTheWholeViewInsideTheMap) {
  // A map of range 100 at the view centre: the view range must stay below
  // 100 minus the centre offset in miles.
  struct Case {
    float view_lat, view_long, view_range, current_map;
  } const cases[] = {
      {0, 0, 64, 2},      // inside
      {0, 0, 100, 1},     // equal is not inside
      {0.5f, 0, 64, 2},   // 30 miles north: 30 + 64 < 100
      {0.7f, 0, 64, 1},   // 42 miles north: no longer fits
      {0, 0.7f, 64, 1},   // 42 miles west at the equator
      {60, 0.7f, 64, 3},  // at 60 degrees north 0.7 degrees of longitude are 21 miles
  };
  // WORLD contains each of these views, so a result of 1 means that both smaller maps were
  // rejected. The last case passes as 21 + 64 = 85 is below 100.
  WriteList("WORLD.MAP, 0, 0, 20000\nSMALL.MAP, 0, 0, 100\nPOLAR.MAP, 60, 0, 100\n");
  WriteMap("WORLD.MAP", MapText(0, 0, 100, kTinyBody));
  WriteMap("SMALL.MAP", MapText(0, 0, 100, kTinyBody));
  WriteMap("POLAR.MAP", MapText(0, 0, 100, kTinyBody));
  LoadMapList();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.view_lat) + "," + ::testing::PrintToString(c.view_long));
    station.view_lat = c.view_lat;
    station.view_long = c.view_long;
    station.view_range = c.view_range;
    ChooseMap();
    EXPECT_EQ(station.current_map, c.current_map);
  }
}

TEST_F(MapChoice, ViewNoEntryFitsShowsEntryOne) {
  // Both maps are too small and too far off, yet one must be shown; only the first needs a file.
  WriteList("FIRST.MAP, 50, 50, 10\nSECOND.MAP, -50, -50, 10\n");
  WriteMap("FIRST.MAP", MapText(0, 0, 100, kTinyBody));
  LoadMapList();
  EXPECT_EQ(station.current_map, 1);
  EXPECT_EQ(station.map_slots[0].loaded_name, "FIRST.MAP   ");
}

TEST_F(MapChoice, RangeIsClampedBeforeDrawing) {
  WriteList("A.MAP, 0, 0, 100000\n");
  WriteMap("A.MAP", MapText(0, 0, 100, kTinyBody));
  LoadMapList();
  struct Case {
    float range, shown;
  } const cases[] = {{10000, 8192}, {0.01f, 0.125f}, {0, 0.125f}, {-5, 0.125f}};
  for (const auto& c : cases) {
    station.view_range = c.range;
    ChooseMap();
    EXPECT_EQ(station.view_range, c.shown) << c.range;
    // The scale follows from the clamped range: 8192 gives about 1.22 pixels a degree, 0.125 gives
    // 80000.
    EXPECT_FLOAT_EQ(station.pixels_per_degree, 10000 / c.shown);
  }
}

TEST_F(MapChoice, LockedDisplayKeepsItsSlot) {
  WriteList("WIDE.MAP, 0, 0, 1000\nNEAR.MAP, 0, 0, 200\n");
  WriteMap("WIDE.MAP", MapText(0, 0, 100, kTinyBody));
  WriteMap("NEAR.MAP", MapText(0, 0, 100, kTinyBody));
  station.view_range = 512;
  LoadMapList();
  EXPECT_EQ(station.current_map, 1);
  LockCommand();
  EXPECT_EQ(station.locked_slot, 0);
  station.view_range = 64;  // NEAR would fit now
  ChooseMap();
  EXPECT_EQ(station.current_slot, 0);
  // The second slot stays empty, so NEAR was not even loaded.
  EXPECT_EQ(station.map_slots[1].loaded_name, "");
  EXPECT_EQ(Screen().At(639, 200), 15);  // the locked frame
}

// ---- Slots ----

TEST_F(MapSlots, FifthMapReplacesTheSlotWithFewestRedraws) {
  // Each ShowMap raises the use count of its slot. With extra redraws of 2, 0, 1 and 1, slot 1 has
  // the fewest and gives way to map 5; with equal counts the lowest slot does.
  struct Case {
    const char* name;
    int extra_redraws_of_map[4];
    int replaced;
  } const cases[] = {
      {"equal counts", {0, 0, 0, 0}, 0},
      {"slot 1 least used", {2, 0, 1, 1}, 1},
      {"slot 3 least used", {1, 1, 1, 0}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::string entries;
    for (int i = 1; i <= 5; ++i) {
      entries += "M" + std::to_string(i) + ".MAP, 0, 0, 10\n";
      WriteMap("M" + std::to_string(i) + ".MAP", MapText(0, 0, 100, kTinyBody));
    }
    WriteList(entries);
    LoadMapList();  // no entry fits range 64: entry 1 into slot 0
    for (int m = 2; m <= 4; ++m) {
      // Setting current_map and calling ShowMap bypasses the choice by view, which would stay on
      // entry 1.
      station.current_map = static_cast<float>(m);
      ShowMap();
    }
    for (int m = 1; m <= 4; ++m) {
      for (int k = 0; k < c.extra_redraws_of_map[m - 1]; ++k) {
        station.current_map = static_cast<float>(m);
        ShowMap();
      }
    }
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(station.map_slots[slot].loaded_name, "M" + std::to_string(slot + 1) + ".MAP      ");
    station.current_map = 5;
    ShowMap();
    EXPECT_EQ(station.current_slot, c.replaced);
    EXPECT_EQ(station.map_slots[c.replaced].loaded_name, "M5.MAP      ");
    EXPECT_EQ(station.next_slot, c.replaced + 1);
    // A replacement levels the counts: the other slots end at 1 whatever they had, and the new map
    // stands at 2 after its first draw.
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(station.map_slots[slot].use_count, slot == c.replaced ? 2 : 1);
  }
}

TEST_F(MapSlots, LoadingShowsItsNoticeAndAMissingFileFallsBackToSlotZero) {
  WriteList("A.MAP, 0, 0, 20000\nGONE.MAP, 50, 50, 100\n");
  WriteMap("A.MAP", MapText(0, 0, 100, kTinyBody));
  LoadMapList();
  bool notice = false, reported = false;
  driver_->on_sleep = [&] {
    notice =
        FramedRowShows(25, 1, "   ******   LOADING  NEW  MAP  (GONE.MAP)  INTO  ON-LINE  MEMORY   ******   ");
    reported = ShowsText(1, 52, "MAPS\\GONE.MAP-NotFound");
  };
  station.current_map = 2;
  ShowMap();
  // Both are still on the screen during the one-second wait.
  EXPECT_TRUE(notice);
  EXPECT_TRUE(reported);
  EXPECT_GE(driver_->slept_s, 1);
  // The file of entry 2 is missing, so the map in slot 0 is shown instead. That needs a map loaded
  // earlier, here A.MAP.
  EXPECT_EQ(station.current_slot, 0);
  EXPECT_EQ(station.map_slots[0].loaded_name, "A.MAP       ");
}

TEST_F(MapSlots, NoMapEverFoundStopsTheProgram) {
  // The one listed map has no file and no slot holds an earlier map, so there is nothing to fall
  // back on.
  WriteList("GONE.MAP, 0, 0, 20000\n");
  EXPECT_THROW(LoadMapList(), base::ProgramEnd);
  EXPECT_TRUE(ShowsText(1, 1, "Can't find MAPS!  Did you use PKUNZIP -d when you installed ZOLT???"));
}

// ---- Map files ----

TEST_F(MapFile, HeaderVectorsAndLabels) {
  WriteList("A.MAP, 0, 0, 20000\n");
  // Records count from 1. A segment header is stored as x = 0 and y = its colour, so 0,7,12 gives
  // 0 and 12 and its middle value is dropped. A line may hold two points. The label header is
  // stored too and ends the vectors, which makes 3 headers and 4 points, 7 in all.
  WriteMap("A.MAP", MapText(40.5f, 100.25f, 600,
                            " 0,0,3 segment header\n 10,-20\n 30,40, 50,60\n 0,7,12\n 5,5\n 0,-1,0\n"
                            "CITY, 40.1, 100.2, 32\n\nTOWN,40.2,100.3,8, comment\n"));
  LoadMapList();
  const State::MapSlot& slot = station.map_slots[0];
  EXPECT_EQ(slot.origin_lat, 40.5f);
  EXPECT_EQ(slot.origin_long, 100.25f);
  EXPECT_EQ(slot.units_per_degree, 600);
  EXPECT_EQ(slot.seventh_value, 7);
  ASSERT_EQ(slot.point_count, 7);
  const int xs[] = {0, 0, 10, 30, 50, 0, 5, 0};
  const int ys[] = {0, 3, -20, 40, 60, 12, 5, 0};
  for (int i = 0; i <= 7; ++i) {
    EXPECT_EQ(slot.x[i], xs[i]) << i;
    EXPECT_EQ(slot.y[i], ys[i]) << i;
  }
  ASSERT_EQ(slot.label_count, 2);
  EXPECT_EQ(slot.label_text[1].str(), "CITY        ");
  EXPECT_EQ(slot.label_lat[1], 40.1f);
  EXPECT_EQ(slot.label_long[1], 100.2f);
  EXPECT_EQ(slot.label_range[1], 32);
  EXPECT_EQ(slot.label_text[2].str(), "TOWN        ");
}

TEST_F(MapFile, LabelSectionStartsOnMinusOneWhateverItsColour) {
  for (const char* header : {" 0,-1,0", " 0,-1,14", " 0, -1, 6, labels follow"}) {
    SCOPED_TRACE(header);
    SetUp();
    WriteList("A.MAP, 0, 0, 20000\n");
    WriteMap("A.MAP", MapText(0, 0, 100, std::string(" 0,0,15\n 10,10\n") + header + "\nX, 1, 2, 3\n"));
    LoadMapList();
    // One header, one point and the label header make 3 records, whichever form the label header
    // has.
    EXPECT_EQ(station.map_slots[0].point_count, 3);
    EXPECT_EQ(station.map_slots[0].label_count, 1);
    EXPECT_EQ(station.map_slots[0].label_text[1].str(), "X           ");
  }
}

TEST_F(MapFile, YIsScaledByTheVerticalFactorOnLoad) {
  // Set before the load, because the factor goes into the stored y values: 70 x 4/7 = 40 and -35 x
  // 4/7 = -20.
  station.aspect = 4.0f / 7.0f;
  station.vertical_centre = 100;
  WriteList("A.MAP, 0, 0, 20000\n");
  WriteMap("A.MAP", MapText(0, 0, 100, " 0,0,15\n 10,70\n 20,-35\n"));
  LoadMapList();
  EXPECT_EQ(station.map_slots[0].y[2], 40);
  EXPECT_EQ(station.map_slots[0].y[3], -20);
  EXPECT_EQ(station.map_slots[0].y[1], 15);  // a colour is not scaled
}

TEST_F(MapFile, StoringStopsAtTheSlotCapacityWithANotice) {
  std::string body = " 0,0,15\n";
  // With the header these are 3101 vector records, and the 3000th holds point 2999.
  for (int i = 1; i <= 3100; ++i) body += " " + std::to_string(i) + "," + std::to_string(i) + "\n";
  body += " 0,-1,0\n";
  for (int i = 1; i <= 120; ++i) body += "L" + std::to_string(i) + ", 1, 1, 100\n";
  WriteList("A.MAP, 0, 0, 20000\n");
  WriteMap("A.MAP", MapText(0, 0, 100, body));
  // Each notice adds its letter when the driver sleeps, so vl proves the order and one wait for
  // each.
  std::string notices;
  driver_->on_sleep = [&] {
    if (FramedRowShows(25, 1, " Map file has more than 3000 vector records: the rest is left out "))
      notices += "v";
    if (FramedRowShows(25, 1, " Map file has more than 99 labels: the rest is left out ")) notices += "l";
  };
  LoadMapList();
  const State::MapSlot& slot = station.map_slots[0];
  EXPECT_EQ(slot.point_count, 3000);
  EXPECT_EQ(slot.x[3000], 2999);
  EXPECT_EQ(slot.label_count, 99);  // the labels after the extra vectors still load
  EXPECT_EQ(slot.label_text[99].str(), "L99         ");
  EXPECT_EQ(notices, "vl");  // each notice stays a moment before the redraw
}

TEST_F(MapFile, ReloadedSlotKeepsNothingOfItsOldMap) {
  std::string entries;
  for (int i = 1; i <= 5; ++i) entries += "M" + std::to_string(i) + ".MAP, 0, 0, 10\n";
  WriteList(entries);
  // The first map is longer and has a label, so anything left behind would show. Its second record
  // has x = 1, which must read 0 after the reload.
  WriteMap("M1.MAP", MapText(0, 0, 100, " 0,0,15\n 1,1\n 2,2\n 3,3\n 0,-1,0\nOLD, 1, 1, 100\n"));
  for (int i = 2; i <= 5; ++i) WriteMap("M" + std::to_string(i) + ".MAP", MapText(0, 0, 100, " 0,0,15\n"));
  LoadMapList();
  // Four more maps for three free slots: with equal counts the last one goes into slot 0.
  for (int m = 2; m <= 5; ++m) {
    station.current_map = static_cast<float>(m);
    ShowMap();
  }
  EXPECT_EQ(station.map_slots[0].loaded_name, "M5.MAP      ");
  EXPECT_EQ(station.map_slots[0].point_count, 1);
  EXPECT_EQ(station.map_slots[0].label_count, 0);
  EXPECT_EQ(station.map_slots[0].x[2], 0);
}

TEST_F(MapFile, BrokenMapFilesAreReadAsFarAsTheyGo) {
  struct Case {
    const char* name;
    std::string text;
    float point_count;
  } const cases[] = {
      {"empty", "", 0},
      {"header only", " 1\n 2\n", 0},
      // "ten" reads 0: a header, whose colour is the 5 of the next line.
      {"non-numeric", MapText(0, 0, 100, " 0,0,15\n ten,eleven\n 5,x\n"), 2},
      {"huge numbers", MapText(1e30f, -1e30f, 1e-30f, " 0,0,15\n 99999,-99999\n 1e38,1e38\n"), 3},
      {"zero units", MapText(0, 0, 0, " 0,0,15\n 10,10\n 20,20\n"), 3},
      {"odd count", MapText(0, 0, 100, " 0,0,15\n 10,10\n 20\n"), 3},
      {"header at the end", MapText(0, 0, 100, " 0,0,15\n 10,10\n 0,5\n"), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteList("A.MAP, 0, 0, 20000\n");
    WriteMap("A.MAP", c.text);
    EXPECT_NO_THROW(LoadMapList());
    EXPECT_EQ(station.map_slots[0].point_count, c.point_count);
    // Drawing must cope with the odd values too, so each map is drawn at the smallest, a middle
    // and the largest range.
    for (float range : {0.125f, 64.0f, 8192.0f}) {
      station.view_range = range;
      EXPECT_NO_THROW(ChooseMap());
    }
  }
}

// The station directory is a boundary for reading too: a map list, a map
// file or the MAPS folder that a symbolic link leads out of it to is read
// as a missing one would be, and nothing of the outside file comes in.
TEST_F(MapList, LinksOutOfTheStationDirectoryAreReadAsMissingFiles) {
  // A neighbour of the station directory, not inside it. It is removed first in case an earlier
  // run ended before its own clean-up.
  const std::filesystem::path outside = root_.string() + "-outside";
  std::filesystem::remove_all(outside);
  std::filesystem::create_directories(outside);
  // The outside files are well formed, so following a link would load a map and not merely end in
  // an error.
  const std::string list = " 10\n 20\n 64\n 0\nfree text\n* BEGIN *\nA.MAP, 10, 20, 3000\n";
  std::ofstream(outside / "MAPLIST.ZOL") << list;
  std::ofstream(outside / "A.MAP") << MapText(0, 0, 100, kTinyBody);
  struct Case {
    const char* link;  // in the station directory
    const char* to;    // in the outside folder
  };
  // An empty target stands for the outside folder itself, which then takes the place of MAPS.
  for (const Case& c : {Case{"MAPLIST.ZOL", "MAPLIST.ZOL"}, Case{"MAPS/A.MAP", "A.MAP"}, Case{"MAPS", ""}}) {
    SCOPED_TRACE(c.link);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "MAPS");
    WriteList("A.MAP, 10, 20, 3000\n", " 10\n 20\n 64\n 0\nfree text\n");
    WriteMap("A.MAP", MapText(0, 0, 100, kTinyBody));
    // Runs one load from a fixed start and returns what it led to, so that the file present,
    // missing and linked can be compared. The end of the program counts as a result, not as a
    // failure.
    const auto outcome = [&] {
      station.map_list_name = "MAPLIST.ZOL";
      station.map_count = 0;
      // A map kept from the previous run would serve as the fallback and hide a missing file.
      for (auto& slot : station.map_slots) slot.loaded_name.clear();
      station.view_lat = 10.2f;  // inside A.MAP
      station.view_long = 20.1f;
      station.view_range = 64;
      station.use_list_default = base::kTrue;
      bool ended = false;
      try {
        LoadMapList();
      } catch (const base::ProgramEnd&) {
        ended = true;
      }
      return std::make_tuple(ended, station.map_count,
                             station.map_slots[static_cast<int>(station.current_slot)].loaded_name);
    };
    const auto present = outcome();
    // This also frees the path, since a link cannot be made where something exists.
    std::filesystem::remove_all(root_ / c.link);
    const auto missing = outcome();
    // If a missing file led to the same result as a present one, the comparison after the link is
    // made would prove nothing.
    ASSERT_NE(present, missing);
    std::filesystem::create_symlink(outside / c.to, root_ / c.link);
    EXPECT_EQ(outcome(), missing);
  }
  std::filesystem::remove_all(outside);
}

}  // namespace
}  // namespace zolt::map

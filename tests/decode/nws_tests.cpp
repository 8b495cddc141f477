// Weather-service sites: loading the sites within the view from
// "NWSposns.dat" and their observations from an observation file.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../base/test_host.h"
#include "decode/nws.h"
#include "decode/station_update.h"
#include "decode/weather.h"
#include "decode_fixture.h"
#include "map/map_files.h"
#include "screens/weather_pages.h"

namespace zolt::decode::testing {
namespace {

using base::Record80;

// Identifier (1-5), latitude DDMM (8-11), longitude DDDMM (13-17), place (20 on).
constexpr const char* kSites =
    "KBWI   3911 07640  BALTIMORE MD\n"
    "KDCA   3851 07702  WASHINGTON DC\n"
    "KJFK   4038 07347  NEW YORK NY\n"
    "KPIT   4030 08014  PITTSBURGH PA\n"
    "KRIC   3730 07719  RICHMOND VA\n"
    "KBAD   39xx 07640  UNREADABLE\n";

// Each test runs in a directory of its own, with the view centred on 39 N 76 W at a range of 64,
// where KBWI and KDCA are in view. GetNWSsites has to run before LoadWXfile, because observations
// only go to sites that are already loaded.
class Nws : public DecodeTest {
 protected:
  void SetUp() override {
    // The base replaces the whole of station, so it comes first; run after the view settings
    // below, it would wipe them.
    DecodeTest::SetUp();
    auto& h = platform::host();
    // The base leaves the keyboard and the quit flag alone. Keys left from another test would
    // otherwise be taken as the answer to the file name prompt.
    h.keyboard.Clear();
    h.quit_requested = false;
    root_ = std::filesystem::temp_directory_path() /
            ("zolt-nws-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    h.dir = std::make_unique<platform::StationDir>(root_);
    WriteFile("NWSposns.dat", kSites);
    // A one-map list: loading redraws the map.
    std::filesystem::create_directories(root_ / "MAPS");
    WriteFile("MAPLIST.ZOL", " 39\n 76\n 64\n 0\nfree text\n* BEGIN *\nA.MAP, 39, 76, 20000\n");
    WriteFile("MAPS/A.MAP",
              "0, origin lat\n0, origin long\n100, units\n0\n0\n0\n7\ntitle line\n 0,0,15\n 10,10\n");
    // Read only now that the directory is set and both map files are written.
    map::LoadMapList();
    auto& s = station;
    s.cursor_lat = s.view_lat = 39;
    s.cursor_long = s.view_long = 76;
    // 57.296 is degrees per radian. The view is set by hand here, so its cosine (0.777 at 39
    // degrees) must be set to match.
    s.cos_view_lat = std::cos(39.0f / 57.296f);
    s.view_range = 64;
  }
  void TearDown() override {
    platform::host().dir.reset();
    std::filesystem::remove_all(root_);
  }
  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  // The callsigns of PositList entries 1..PositCount.
  std::vector<std::string> Loaded() const {
    std::vector<std::string> calls;
    for (int i = 1; i <= static_cast<int>(station.posit_count); ++i)
      calls.emplace_back(base::RTrim(station.posit_list[i].Get(1, 10)));
    return calls;
  }
  // The sites in view, then an observation file read under its default name.
  void LoadObservations(const std::string& text) {
    GetNWSsites();
    WriteFile("NWSDATA.TXT", text);
    // The keys are queued before the call, because LoadWXfile asks for the name itself; a bare
    // return accepts NWSDATA.TXT.
    zolt::testing::TypeKeys("\r");
    LoadWXfile();
  }
  std::filesystem::path root_;
};

// KBAD would lie nearer than KBWI if its "39xx" were read as 39 00, so its absence shows that an
// unreadable site is skipped.
TEST_F(Nws, SitesWithinTheViewBecomeWeatherStations) {
  GetNWSsites();
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"KBWI", "KDCA"}));
  // The hundredths stay blank because the sites file gives whole minutes only.
  EXPECT_EQ(station.posit_list[1].Trimmed(),
            "KBWI      141020 *141020/3911.  N/07640.  W_NWS in BALTIMORE MD");
  EXPECT_EQ(station.latest_count, 2);
  EXPECT_EQ(station.latest_list[1].Trimmed(), "KBWI      141020 *141020/BALTIMORE MD");
  // The minutes read as whole minutes: 39 11' N, 76 40' W.
  const PositFix fix = ReadPositRecord(station.posit_list[1]);
  EXPECT_NEAR(fix.latitude, 39 + 11 / 60.0, 1e-4);
  EXPECT_NEAR(fix.longitude, 76 + 40 / 60.0, 1e-4);
}

struct RangeCase {
  float view_range;
  float held_range;
  std::vector<std::string> loaded;
};

// The held range is written back to the station: 16 becomes 32 and 8192 becomes 256.
TEST_F(Nws, ViewRangeIsHeldTo32To256Miles) {
  const std::vector<RangeCase> cases = {
      {16, 32, {"KBWI"}},
      {8192, 256, {"KBWI", "KDCA", "KJFK", "KPIT", "KRIC"}},
  };
  for (const auto& c : cases) {
    // Zero counts are enough to start afresh, since entries beyond the count are not looked at.
    station.posit_count = station.latest_count = 0;
    station.view_range = c.view_range;
    GetNWSsites();
    EXPECT_EQ(Loaded(), c.loaded) << c.view_range;
    EXPECT_FLOAT_EQ(station.view_range, c.held_range);
  }
}

TEST_F(Nws, LoadingAgainRenewsTheSameEntries) {
  GetNWSsites();
  GetNWSsites();
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"KBWI", "KDCA"}));
  EXPECT_EQ(station.latest_count, 2);
}

// KBWI is written to entry 79 first and KDCA then replaces it, so only the last site loaded
// survives, while entry 78 stays untouched.
TEST_F(Nws, WithAFullListEveryFurtherSiteOverwritesEntry79) {
  auto& s = station;
  for (int i = 1; i <= 79; ++i) {
    s.posit_list[i].Assign("ST" + std::to_string(i));
    s.latest_list[i].Assign("ST" + std::to_string(i));
  }
  s.posit_count = s.latest_count = 79;
  GetNWSsites();
  EXPECT_EQ(s.posit_count, 79);
  EXPECT_EQ(s.latest_count, 79);
  EXPECT_EQ(s.posit_list[78].Get(1, 4), "ST78");
  EXPECT_EQ(s.posit_list[79].Get(1, 4), "KDCA");
  EXPECT_EQ(s.latest_list[79].Get(1, 4), "KDCA");
}

TEST_F(Nws, MissingSitesFileLoadsNothing) {
  std::filesystem::remove(root_ / "NWSposns.dat");
  GetNWSsites();
  EXPECT_EQ(station.posit_count, 0);
}

// Identifier (1-4), 3 characters, observation time HHMM (8-11), then the
// report with temperature / dew point / wind DDSS / pressure.
TEST_F(Nws, ObservationGoesIntoTheSitesWeatherText) {
  LoadObservations("KBWISA 1455 CLR /65/50/2712/123 RMK\n");
  const Record80& r = station.posit_list[1];
  EXPECT_EQ(r.Get(21, 4), "1455");
  EXPECT_EQ(r.Get(44, 32), "_270/012/T065/D050/B123/NWS data");
  EXPECT_EQ(station.latest_list[1].Trimmed(), "KBWI      141020 *141455/SA CLR /65/50/2712/123 RMK");
  // The readout no longer shows the place but the observation.
  screens::ShowWx(1);
  EXPECT_TRUE(zolt::testing::ShowsText(1, 17,
                                       " KBWI     270:12 MPH 065F \xF8"
                                       "Dp 050\xF8"));
}

struct GarbledCase {
  const char* line;
  bool garbled;
};

// The limits themselves pass: direction 360 and temperature 130 are still accepted.
TEST_F(Nws, ImplausibleObservationsAreMarkedGarbled) {
  const std::vector<GarbledCase> cases = {
      {"KBWISA 1455 CLR /M05/M10/2712/123", true},  // temperature above "/T130" as text
      {"KBWISA 1455 CLR /65/131/2712/123", true},   // dew point above "/D130"
      {"KBWISA 1455 CLR /65/50/3712/123", true},    // direction 370
      {"KBWISA 1455 CLR /65/50/3612/123", false},  {"KBWISA 1455 CLR /130/50/3612/123", false},
  };
  for (const auto& c : cases) {
    station.posit_count = station.latest_count = 0;
    LoadObservations(std::string(c.line) + "\n");
    const std::string_view weather = station.posit_list[1].Get(44, 37);
    // All of columns 44 to 80 are compared, so nothing of the place name may remain behind the
    // message.
    EXPECT_EQ(weather == "_NWS Wx garbled...                   ", c.garbled) << c.line << " -> " << weather;
  }
}

// KDCA's line ends after the dew point, so its wind 270/012 and pressure 123 come from KBWI's
// line, although that is another site.
TEST_F(Nws, MissingMarksKeepTheFieldsOfTheLineBefore) {
  LoadObservations(
      "KBWISA 1455 CLR /65/50/2712/123\n"
      "KDCASA 1500 CLR /70/55\n"
      "KXXXSA 1500 CLR /10/10/0101/001\n");  // a site not loaded is skipped
  EXPECT_EQ(station.posit_list[2].Get(44, 32), "_270/012/T070/D050/B123/NWS data");
  EXPECT_EQ(station.posit_list[2].Get(21, 4), "1500");
  EXPECT_EQ(station.posit_count, 2);
}

// The name is typed in lower case while the file is in upper case. KBWI has no line in it and so
// keeps its place text.
TEST_F(Nws, ObservationFileNamedByTheUser) {
  GetNWSsites();
  WriteFile("OBS.TXT", "KDCASA 1600 CLR /40/30/0905/999\n");
  zolt::testing::TypeKeys("obs.txt\r");
  LoadWXfile();
  EXPECT_EQ(station.posit_list[2].Get(44, 32), "_090/005/T040/D030/B999/NWS data");
  EXPECT_EQ(station.posit_list[1].Get(44, 20), "_NWS in BALTIMORE MD");
}

TEST_F(Nws, MissingObservationFileParsesNothing) {
  GetNWSsites();
  const Record80 before = station.posit_list[1];
  zolt::testing::TypeKeys("NOSUCH.TXT\r");
  LoadWXfile();
  EXPECT_EQ(station.posit_list[1], before);
}

}  // namespace
}  // namespace zolt::decode::testing

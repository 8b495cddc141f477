// The station's own data files at work in a first run, as a user meets them:
// DX spots placed from the shipped call-prefix table and by grid square, the
// telemetry page, the weather-service sites and observations of WX cmds G
// and L, the CAP chart grid over the US map and a document in F1 Files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"

namespace zolt::scripts {
namespace {

// A first run, and time for the TNC set-up to finish before the traffic.
const std::string kSetUp = kFirstRunWithTnc + "wait 25\n";

// Degrees (North and West positive) of a record's columns 26-43.
double Latitude(const std::string& record) {
  const double value = std::atof(record.substr(25, 2).c_str()) + std::atof(record.substr(27, 5).c_str()) / 60;
  return record[32] == 'S' ? -value : value;
}
double Longitude(const std::string& record) {
  const double value = std::atof(record.substr(34, 3).c_str()) + std::atof(record.substr(37, 5).c_str()) / 60;
  return record[42] == 'E' ? -value : value;
}

std::string Find(std::map<std::string, std::string>& dump, const std::string& call) {
  for (int i = 1; i <= 78; ++i) {
    const std::string record = dump["PositList[" + std::to_string(i) + "]"];
    if (record.rfind(call + " ", 0) == 0) return record;
  }
  return "";
}

TEST(StationDataScript, DxSpotsArePlacedByPrefixAndByGridSquare) {
  const std::string script =
      kSetUp +
      "key C\nkey D\nkey Space\nwait 2\n"
      "tnc W3LPL>KB3XYZ:DX de W3LPL:     14025.0  JH1ABC       cq contest              1200Z\nwait 1\n"
      "tnc W3LPL>KB3XYZ:DX de K1TTT:     14195.0  VK2XYZ       up 5                    1202Z\nwait 1\n"
      "tnc W3LPL>KB3XYZ:DX de K1TTT:      7025.0  G4ABC        599                     1203Z\nwait 1\n"
      "tnc W3LPL>KB3XYZ:DX de K1TTT:     50125.0  XE1ABC       FM18 ES strong          1201Z\nwait 1\n"
      "screenshot dx.png\n"
      "key Alt-A\nwait 1\nscreenshot dx-areas.png\n"
      "dump state.txt\nquit\n";
  const RunResult run = RunScript("dx-spots", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  auto dump = ReadDump(run / "state.txt");
  EXPECT_EQ(dump["DxMode"], "-1");
  // Each country's place from the shipped table, within the whole-degree
  // jitter (2 of latitude, 3 of longitude).
  struct Place {
    const char* call;
    double latitude, longitude;
  };
  for (const Place& p : {Place{"JH1ABC", 36, -138}, Place{"VK2XYZ", -24, -132}, Place{"G4ABC", 53, 1}}) {
    const std::string record = Find(dump, p.call);
    ASSERT_EQ(record.size(), 80u) << p.call;
    EXPECT_EQ(record.substr(17, 8), "*ByCall/") << record;
    EXPECT_NEAR(Latitude(record), p.latitude, 2.01) << record;
    EXPECT_NEAR(Longitude(record), p.longitude, 3.01) << record;
  }
  // FM18: 38-39 N, 76-78 W, with the grid-square symbol.
  const std::string grid = Find(dump, "XE1ABC");
  ASSERT_EQ(grid.size(), 80u);
  EXPECT_GE(Latitude(grid), 38);
  EXPECT_LE(Latitude(grid), 39);
  EXPECT_GE(Longitude(grid), 76);
  EXPECT_LE(Longitude(grid), 78);
  EXPECT_EQ(grid[43], 'q');
  EXPECT_EQ(ReadPng(run / "dx.png").width, 640);
}

TEST(StationDataScript, TelemetryPageScalesTheReadings) {
  const std::string script =
      kSetUp +
      "tnc W3TLM>ZOLT:W3TLM    :PARM.Battery,Solar,Temp,Wind,Avg,Door,Gen,Alarm,Pump,Lamp\nwait 1\n"
      "tnc W3TLM>ZOLT:W3TLM    :UNIT.Volts,Amps,deg.F,MPH,MPH,open,on,on,on,on\nwait 1\n"
      "tnc W3TLM>ZOLT:W3TLM    :EQNS.0,0.075,0,0,0.2,0,0,0.5,-40,0,0.25,0,0,0.25,0{4\nwait 1\n"
      "tnc W3TLM>ZOLT:W3TLM    :BITS.10110,Hilltop Repeater Site\nwait 1\n"
      "tnc W3TLM>ZOLT:T#001,170,045,210,032,10110\nwait 1\n"
      "tnc W3TLM>ZOLT:T#002,168,051,212,040,10010\nwait 1\n"
      "key Alt-T\nwait 1\nscreenshot telemetry.png\ndump state.txt\nquit\n";
  const RunResult run = RunScript("telemetry", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  auto dump = ReadDump(run / "state.txt");
  EXPECT_EQ(dump["ScreenName"], "TLM");
  const Image shot = ReadPng(run / "telemetry.png");
  ASSERT_EQ(shot.width, 640);
  // The light magenta title band across the top, and two data rows below
  // the rule (white text in rows 7 and 8, none in row 9).
  EXPECT_GT(shot.Count(0, 0, 639, 30, 0xFF, 0x55, 0xFF), 10000);
  EXPECT_GT(shot.Count(0, 6 * 14, 639, 7 * 14 - 1, 0xFF, 0xFF, 0xFF), 200);
  EXPECT_GT(shot.Count(0, 7 * 14, 639, 8 * 14 - 1, 0xFF, 0xFF, 0xFF), 200);
  EXPECT_EQ(shot.Count(0, 8 * 14, 639, 9 * 14 - 1, 0xFF, 0xFF, 0xFF), 0);
}

TEST(StationDataScript, WxCommandsLoadTheShippedSitesAndObservations) {
  const std::string script = kSetUp +
                             "key W\nkey G\nwait 2\nkey W\nkey L\nkey Enter\nwait 2\n"
                             "screenshot wx.png\ndump state.txt\nquit\n";
  const RunResult run = RunScript("nws-sites", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  auto dump = ReadDump(run / "state.txt");
  int sites = 0, observed = 0;
  for (int i = 1; i <= 79; ++i) {
    const std::string record = dump["PositList[" + std::to_string(i) + "]"];
    if (record.size() < 80 || record[43] != '_') continue;
    ++sites;
    // Around the map centre (37 N, 95.85 W): about 256 miles (the bounds
    // compare the file's degrees and minutes with hundredths of degrees).
    EXPECT_NEAR(Latitude(record), 37, 256 / 60.0 + 0.6) << record;
    if (record.find("/NWS data") != std::string::npos) ++observed;
  }
  EXPECT_GE(sites, 40);
  EXPECT_GE(observed, 10);
}

TEST(StationDataScript, CapGridIsDrawnOverTheUsMap) {
  const RunResult run =
      RunScript("cap-grid", kSetUp + "key M\nkey P\nkey C\nwait 1\nscreenshot cap.png\nquit\n");
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  // The charts' yellow frames across the map.
  EXPECT_GT(ReadPng(run / "cap.png").Count(0, 30, 639, 300, 0xFF, 0xFF, 0x55), 3000);
}

TEST(StationDataScript, FilesViewerShowsAShippedDocument) {
  const RunResult run = RunScript(
      "readme",
      kSetUp + "key F1\nkey F\nwait 1\ntype keys\nkey Enter\nwait 1\nscreenshot readme.png\nquit\n");
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const Image shot = ReadPng(run / "readme.png");
  // The document's lines fill the page; the viewer's light cyan frame is
  // on the bottom row (a missing file leaves neither).
  EXPECT_GT(shot.Count(0, 0, 639, 20 * 14, 0xFF, 0xFF, 0xFF), 5000);
  EXPECT_GT(shot.Count(0, 24 * 14 - 1, 639, 24 * 14 - 1, 0x55, 0xFF, 0xFF), 600);
}

// A missing, oversized or damaged data file is told on standard error as
// one line naming the file and the fault, beside what the screen shows.
TEST(StationDataScript, DataFileFaultsAreToldOnStandardError) {
  const std::string kSpot =
      "key C\nkey D\nkey Space\nwait 2\n"
      "tnc W3LPL>KB3XYZ:DX de W3LPL:     14025.0  JH1ABC       cq contest              1200Z\nwait 1\n";
  const std::string kSites = "key W\nkey G\nwait 2\n";
  const std::string kObservations = "key W\nkey L\nkey Enter\nwait 2\n";
  const std::string kCharts = "key M\nkey P\nkey C\nwait 1\n";
  std::string oversized;
  for (int i = 0; i < 460; ++i) oversized += "Q" + std::to_string(100 + i) + ",10,10\r\n";
  std::string charts;
  for (int i = 0; i < 38; ++i) charts += "ALBUQ  36    109   28 16\r\n";
  const struct {
    const char* name;
    const char* file;
    std::string content;  // empty: the file is missing
    std::string action;
    std::vector<std::string> told;
  } cases[] = {
      {"dx-missing", "dxcalls.dat", "", kSpot, {"dxcalls.dat was not read: it is missing"}},
      {"dx-oversized",
       "dxcalls.dat",
       oversized + "END,0,0\r\n",
       kSpot,
       {"dxcalls.dat holds more than 450 records: the rest are not read"}},
      {"dx-cut-short",
       "dxcalls.dat",
       "JA,36,-138\r\nVK,far south,-132\r\nW,40,",
       kSpot,
       {"dxcalls.dat has 2 damaged lines, the first line 2 (want NAME,LATITUDE,LONGITUDE in whole degrees)",
        "dxcalls.dat ends without its END record: it may have been cut short"}},
      {"nws-missing", "NWSposns.dat", "", kSites, {"NWSposns.dat was not read: it is missing"}},
      {"nws-damaged",
       "NWSposns.dat",
       "KBWI   3911 07640  Baltimore\r\nKXXX   39N1 0764W  Nowhere\r\n",
       kSites,
       {"NWSposns.dat has 1 damaged line, the first line 2"}},
      {"obs-missing", "NWSDATA.TXT", "", kObservations, {"NWSDATA.TXT was not read: it is missing"}},
      {"cap-missing", "CAPGRID.dat", "", kCharts, {"CAPGRID.dat was not read: it is missing"}},
      {"cap-damaged",
       "CAPGRID.dat",
       "ALBUQ  36    1O9   28 16\r\n" + charts,
       kCharts,
       {"CAPGRID.dat has 1 damaged line, the first line 1", "CAPGRID.dat holds more than 37 charts"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = RunScript(c.name, kSetUp + c.action + "quit\n", "", [&](const fs::path& dir) {
      fs::copy(fs::path(ZOLT_SOURCE_DIR) / "data" / "station", dir, fs::copy_options::recursive);
      fs::remove(dir / c.file);
      if (!c.content.empty()) WriteFile(dir / c.file, c.content);
    });
    ASSERT_EQ(run.exit_status, 0) << run.errors;
    for (const std::string& told : c.told)
      EXPECT_NE(run.errors.find("zolt: " + told), std::string::npos) << run.errors;
  }
}

}  // namespace
}  // namespace zolt::scripts

// DX mode end to end: a cluster's spots and mail directory heard on the TNC
// port of a scripted run, the DX mail list sorted after a re-listing, and
// the dump showing the DX and Morse settings and every mail line held.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "harness.h"

namespace zolt::scripts {
namespace {

// A spot as the cluster W3LPL sends it to its user KB3XYZ: the spotter and
// its colon in 13 columns, the kilohertz right-aligned with the decimal
// point at column 23, the DX callsign at 27, the comment at 40.
std::string SpotLine(const std::string& spotter, double kilohertz, const std::string& dx_call,
                     const std::string& comment) {
  char frequency[16];
  std::snprintf(frequency, sizeof frequency, "%11.1f", kilohertz);
  std::string info = "DX de " + spotter + ":";
  info.resize(13, ' ');
  info += std::string(frequency) + "  " + dx_call;
  info.resize(39, ' ');
  return "tnc W3LPL>KB3XYZ:" + info + comment + "\nwait 1\n";
}

// A mail directory line: the number first, "-" at column 37, "Z " at 46.
std::string MailLine(int number) {
  std::string info = std::to_string(number) + "   W3LPL";
  info.resize(24, ' ');
  info += "1234 ALL";
  info.resize(36, ' ');
  info += "-Dec 12  Z DX news";
  return "tnc W3LPL>KB3XYZ:" + info + "\nwait 1\n";
}

TEST(DxClusterScript, SpotsAndMailOfAClusterInDxMode) {
  const std::string script =
      kFirstRunWithTnc + "key C\nkey D\nwait 1\nkey C\nkey W\nkey F\nwait 1\n" +
      SpotLine("N6X", 1296200.0, "W5XYZ", "EM12 tropo") +
      SpotLine("N6X", 10368100.0, "KP4ABC", "rain scatter") +
      SpotLine("W3LPL", 14025.0, "JA1ZZZ", "up 2") + MailLine(1199) + MailLine(1203) +
      "wait 10\n" +
      // The cluster lists its mail again: the new lines first, then those held.
      MailLine(1211) + MailLine(1210) + MailLine(1203) + MailLine(1199) +
      "wait 10\ndump dx.txt\nkey A\nwait 1\nscreenshot all.png\nkey D\nwait 1\nscreenshot mail.png\nquit\n";
  const RunResult run = RunScript("dx-cluster", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  auto dump = ReadDump(run / "dx.txt");
  EXPECT_EQ(dump["DxMode"], "-1");
  EXPECT_EQ(dump["CwEnabled"], "-1");
  EXPECT_EQ(dump["CwFreqOn"], "-1");
  EXPECT_EQ(dump["CwSpeed"], "15");
  EXPECT_EQ(dump["ArnavOn"], "0");
  EXPECT_EQ(dump["DgpsOn"], "0");
  EXPECT_EQ(dump["DxBand"], "0");
  EXPECT_EQ(dump["DxUser"], "xxxx");
  EXPECT_EQ(dump["DxMailTime"], "0");

  // The spots of the 3-character spotter are spots: listed, their stations
  // placed, and no message filed to "DX".
  EXPECT_EQ(dump["AllCount"], "3");
  EXPECT_EQ(dump["AllList[1]"].substr(0, 10), "DX de N6X:");
  EXPECT_EQ(dump["TrafficCount"], "0");
  bool placed_w5 = false, placed_kp4 = false;
  for (const auto& [name, value] : dump) {
    if (name.rfind("PositList[", 0) != 0) continue;
    placed_w5 = placed_w5 || value.rfind("W5XYZ ", 0) == 0;
    placed_kp4 = placed_kp4 || value.rfind("KP4ABC ", 0) == 0;
  }
  EXPECT_TRUE(placed_w5);
  EXPECT_TRUE(placed_kp4);

  // Four mail lines, highest number first, beyond the two LatestList entries.
  EXPECT_EQ(dump["DxMailCount"], "4");
  EXPECT_EQ(dump["LatestCount"], "2");
  EXPECT_EQ(dump["HeaderList[1]"].substr(0, 4), "1211");
  EXPECT_EQ(dump["HeaderList[2]"].substr(0, 4), "1210");
  EXPECT_EQ(dump["HeaderList[3]"].substr(0, 4), "1203");
  EXPECT_EQ(dump["HeaderList[4]"].substr(0, 4), "1199");
  EXPECT_EQ(ReadPng(run / "all.png").width, 640);
  EXPECT_EQ(ReadPng(run / "mail.png").width, 640);
}

// Pixels that differ between two screenshots inside the map's middle band
// (below the readouts of the top rows, above the notices of the bottom ones).
int MapPixelsDiffering(const Image& a, const Image& b) {
  int differing = 0;
  for (int y = 60; y < 270; ++y)
    for (int x = 0; x < a.width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3;
      differing += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    }
  return differing;
}

// The DX mode switch moves the view to the whole world and back home: the
// map is drawn at once for the new view, as a later redraw (dead reckoning
// switched on and off again) draws it.
TEST(DxClusterScript, TheDxModeSwitchRedrawsTheMapForItsView) {
  const std::string redraw = "key C\nkey R\nwait 1\nkey C\nkey R\nwait 1\n";
  const std::string script = kFirstRunWithTnc + "wait 15\nscreenshot home.png\n" +
                             "key C\nkey D\nwait 1\nscreenshot world.png\n" + redraw +
                             "screenshot world-redrawn.png\n" + "key C\nkey D\nwait 1\nscreenshot back.png\n" +
                             redraw + "screenshot back-redrawn.png\nquit\n";
  const RunResult run = RunScript("dx-switch", script);
  ASSERT_EQ(run.exit_status, 0) << run.errors;
  const Image home = ReadPng(run / "home.png");
  const Image world = ReadPng(run / "world.png");
  const Image back = ReadPng(run / "back.png");
  ASSERT_EQ(home.width, 640);
  ASSERT_EQ(world.width, 640);
  ASSERT_EQ(back.width, 640);
  EXPECT_GT(MapPixelsDiffering(home, world), 1000);
  EXPECT_EQ(MapPixelsDiffering(world, ReadPng(run / "world-redrawn.png")), 0);
  EXPECT_EQ(MapPixelsDiffering(back, ReadPng(run / "back-redrawn.png")), 0);
}

}  // namespace
}  // namespace zolt::scripts

// Grid squares read as positions (with the callsign spread and the blanked
// precision digits), positions written as locators, and the National Grid
// readout of the map cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../base/test_host.h"
#include "base/number.h"
#include "base/state.h"
#include "nav/grid.h"

namespace zolt::nav {
namespace {

// The position text "/DDMM.mmN/DDDMM.mmW" as degrees (North, West positive).
struct Degrees {
  double latitude;
  double longitude;
};
Degrees ReadPosition(const std::string& position) {
  const std::string lat = position.substr(1, 8);
  const std::string lon = position.substr(10, 9);
  double latitude = base::Val(lat.substr(0, 2)) + base::Val(lat.substr(2, 5)) / 60;
  double longitude = base::Val(lon.substr(0, 3)) + base::Val(lon.substr(3, 5)) / 60;
  if (lat[7] == 'S') latitude = -latitude;
  if (lon[8] == 'E') longitude = -longitude;
  return {latitude, longitude};
}

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override { zolt::testing::InstallTestHost(); }

  // A report "[square]comment" from K1ABC, as position decoding hands it on.
  static GridSquare Parse(const std::string& info, std::string_view call = "K1ABC     ") {
    std::string line = "K1ABC>ZOLT:" + info;
    return ParseGdSq(line, 11, call);
  }
};

TEST_F(GridTest, FourCharacterSquareLiesInsideItsSquare) {
  const GridSquare g = Parse("[FM18] on the air");
  ASSERT_EQ(g.position.size(), 19u);
  // The callsign K1ABC spreads it to 38.146 N, 76.406 W.
  EXPECT_EQ(g.position, "/3808.  N/07624.  W");
  const Degrees d = ReadPosition(g.position);
  EXPECT_GT(d.latitude, 38);
  EXPECT_LT(d.latitude, 39);
  EXPECT_GT(d.longitude, 76);
  EXPECT_LT(d.longitude, 78);
  EXPECT_EQ(g.symbol_comment, "q ON THE AIR");  // the whole line is read in upper case
  EXPECT_EQ(g.precision, 128);
}

TEST_F(GridTest, SixCharacterSquareLiesInsideItsSubsquare) {
  const GridSquare g = Parse("[FM18LV]Mobile");
  ASSERT_EQ(g.position.size(), 19u);
  EXPECT_EQ(g.position[7], ' ');   // last decimal of the latitude minutes
  EXPECT_EQ(g.position[17], ' ');  // and of the longitude minutes
  EXPECT_NE(g.position[6], ' ');
  const Degrees d = ReadPosition(g.position);
  // Subsquare L, V of FM18: 77 05' to 77 00' W, 38 52.5' to 38 55' N.
  EXPECT_GT(d.latitude, 38 + 52.5 / 60);
  EXPECT_LT(d.latitude, 38 + 55.0 / 60);
  EXPECT_GT(d.longitude, 77.0);
  EXPECT_LT(d.longitude, 77 + 5.0 / 60);
  EXPECT_EQ(g.symbol_comment, "?MOBILE");
  EXPECT_EQ(g.precision, 8);
}

TEST_F(GridTest, LowerCaseSquareReadsLikeUpperCaseAndTheLineIsConverted) {
  std::string line = "K1ABC>ZOLT:[fm18lv]mobile";
  const GridSquare lower = ParseGdSq(line, 11, "K1ABC     ");
  EXPECT_EQ(line, "K1ABC>ZOLT:[FM18LV]MOBILE");
  const GridSquare upper = Parse("[FM18LV]MOBILE");
  EXPECT_EQ(lower.position, upper.position);
  EXPECT_EQ(lower.symbol_comment, upper.symbol_comment);
}

TEST_F(GridTest, SquaresThatGiveNoPosition) {
  for (const char* info : {"[F?18]", "[FMX8]", "[FM1]", "[SS00]", "[ZZ99]", "[", ""}) {
    SCOPED_TRACE(info);
    const GridSquare g = Parse(info);
    EXPECT_TRUE(g.position.empty());
    EXPECT_EQ(g.symbol_comment, "c");
  }
}

TEST_F(GridTest, CornerSquaresOfTheWorldLieInsideThem) {
  struct Case {
    const char* info;
    double south, north, east, west;  // West positive
  };
  const std::vector<Case> cases = {
      {"[AA00]", -90, -89, 178, 180},
      {"[RR99]", 89, 90, -180, -178},
      {"[JJ00]", 0, 1, -2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.info);
    const GridSquare g = Parse(c.info);
    ASSERT_EQ(g.position.size(), 19u);
    const Degrees d = ReadPosition(g.position);
    EXPECT_GT(d.latitude, c.south);
    EXPECT_LT(d.latitude, c.north);
    EXPECT_GT(d.longitude, c.east);
    EXPECT_LT(d.longitude, c.west);
  }
}

TEST_F(GridTest, LocatorOfAPosition) {
  struct Case {
    float latitude, longitude;  // West positive
    const char* locator;
  };
  const std::vector<Case> cases = {
      {38.89f, 77.05f, "FM18lv"},
      {51.5f, 0.12f, "IO91wm"},
      {-33.86f, -151.21f, "QF56od"},
      {0.0f, 0.0f, "JJ00aa"},
      {90.0f, -180.0f, "RR99xx"},  // the last cell takes the edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locator);
    EXPECT_EQ(MaidenheadLocator(c.latitude, c.longitude), c.locator);
  }
}

TEST_F(GridTest, LocatorReadsBackIntoItsSubsquare) {
  for (float lat : {-45.3f, 0.4f, 38.89f, 62.1f}) {
    for (float lon : {-120.7f, -0.3f, 77.05f, 150.9f}) {
      const std::string locator = MaidenheadLocator(lat, lon);
      const GridSquare g = Parse("[" + locator + "]");
      ASSERT_FALSE(g.position.empty()) << locator;
      const Degrees d = ReadPosition(g.position);
      EXPECT_NEAR(d.latitude, lat, 2.5 / 60) << locator;
      EXPECT_NEAR(d.longitude, lon, 5.0 / 60) << locator;
    }
  }
}

TEST_F(GridTest, NationalGridReferences) {
  struct Case {
    float latitude, longitude;  // West positive
    const char* reference;      // null: outside the British area
  };
  const std::vector<Case> cases = {
      {51.5f, 0.12f, "TQ 305 797"},               // London
      // The Ordnance Survey's worked example, E 651409.9 m N 313177.3 m
      // (each hectometre figure is taken half a unit up).
      {52.657570f, -1.717922f, "TG 515 132"},
      {55.95f, 3.19f, "NT 257 737"},              // Edinburgh
      {48.9f, 0.12f, nullptr},
      {60.1f, 1.0f, nullptr},
      {51.5f, -2.1f, nullptr},
      {51.5f, 8.1f, nullptr},
      {49.0f, 8.0f, nullptr},  // south-west of the grid's false origin
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.latitude);
    const auto reference = NationalGridText(c.latitude, c.longitude);
    if (c.reference) {
      ASSERT_TRUE(reference.has_value());
      EXPECT_EQ(*reference, c.reference);
    } else {
      EXPECT_FALSE(reference.has_value());
    }
  }
}

TEST_F(GridTest, NationalGridReadoutOnRowFour) {
  NationalGridRef(51.5f, 0.12f);
  EXPECT_TRUE(zolt::testing::ShowsText(4, 2, "NGR TQ 305 797"));
  NationalGridRef(48.9f, 0.12f);
  EXPECT_TRUE(zolt::testing::ShowsText(4, 2, std::string(14, ' ')));
}

}  // namespace
}  // namespace zolt::nav

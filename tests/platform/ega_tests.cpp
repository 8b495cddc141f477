// The emulated EGA: modes and palette, patterned lines, arcs, flood fill,
// the pen language, text cells in both row heights, pages, PNG output, and
// clipping of coordinates far off the page.
#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <set>
#include <utility>

#include "platform/ega.h"
#include "platform/fonts.h"

namespace zolt::platform {
namespace {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// Every pixel of the page that is not colour 0.
PixelSet Lit(const Page& page) {
  PixelSet lit;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.At(x, y) != 0) lit.insert({x, y});
  return lit;
}

struct Bounds {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};
Bounds BoundsOf(const PixelSet& pixels) {
  Bounds b;
  for (auto [x, y] : pixels) {
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
  }
  return b;
}

class EgaTest : public ::testing::Test {
 protected:
  void SetUp() override { ega.SetMode(DisplayMode::kEga); }
  const Page& page() const { return ega.page(ega.draw_page()); }
  Ega ega;
};

// ---- modes and palette ----

TEST_F(EgaTest, ModesHaveTheirSizesAndPages) {
  EXPECT_EQ(page().width(), 640);
  EXPECT_EQ(page().height(), 350);
  EXPECT_EQ(ega.row_height(), 14);
  EXPECT_TRUE(ega.SetPages(1, 0));
  EXPECT_TRUE(ega.SetTextRows(43));
  EXPECT_EQ(ega.row_height(), 8);

  ega.SetMode(DisplayMode::kCga);
  EXPECT_EQ(ega.Visible().width(), 640);
  EXPECT_EQ(ega.Visible().height(), 200);
  EXPECT_EQ(ega.row_height(), 8);
  EXPECT_EQ(ega.page_count(), 1);
  EXPECT_FALSE(ega.SetPages(1, 0));
  EXPECT_FALSE(ega.SetPages(0, 1));
  EXPECT_EQ(ega.draw_page(), 0);
  EXPECT_EQ(ega.visible_page(), 0);
  EXPECT_FALSE(ega.SetTextRows(43));
  EXPECT_EQ(ega.text_rows(), 25);
  EXPECT_FALSE(ega.SetTextRows(30));
}

TEST_F(EgaTest, DefaultPaletteAndDarkYellow) {
  const int expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int a = 0; a < 16; ++a) EXPECT_EQ(ega.Palette(a), expected[a]) << a;
  EXPECT_EQ(ega.AttributeRgb(6), (Rgb{0xAA, 0x55, 0x00}));  // brown
  EXPECT_EQ(ega.AttributeRgb(14), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(ega.AttributeRgb(8), (Rgb{0x55, 0x55, 0x55}));
  ega.SetPalette(6, 6);
  EXPECT_EQ(ega.AttributeRgb(6), (Rgb{0xAA, 0xAA, 0x00}));
  ega.SetPalette(6, 99);  // not an EGA colour: refused
  EXPECT_EQ(ega.Palette(6), 6);
  ega.SetMode(DisplayMode::kEga);
  EXPECT_EQ(ega.Palette(6), 20);
}

TEST(EgaColourTest, MapsTheSixColourBits) {
  struct Case {
    int index;
    Rgb rgb;
  } cases[] = {{0, {0, 0, 0}},           {1, {0, 0, 0xAA}},           {2, {0, 0xAA, 0}},
               {4, {0xAA, 0, 0}},        {8, {0, 0, 0x55}},           {16, {0, 0x55, 0}},
               {32, {0x55, 0, 0}},       {20, {0xAA, 0x55, 0}},       {63, {0xFF, 0xFF, 0xFF}},
               {60, {0xFF, 0x55, 0x55}}, {64 + 7, {0xAA, 0xAA, 0xAA}}};
  for (const auto& c : cases) EXPECT_EQ(EgaColour(c.index), c.rgb) << c.index;
}

TEST_F(EgaTest, MonochromeCgaShowsBlackAndWhite) {
  ega.SetMode(DisplayMode::kCga, true);
  EXPECT_EQ(ega.AttributeRgb(0), (Rgb{0, 0, 0}));
  for (int a = 1; a < 16; ++a) EXPECT_EQ(ega.AttributeRgb(a), (Rgb{255, 255, 255})) << a;
  ega.SetMode(DisplayMode::kCga, false);
  EXPECT_EQ(ega.AttributeRgb(4), (Rgb{0xAA, 0, 0}));
}

// ---- lines and boxes ----

TEST_F(EgaTest, PatternStartsAtBit15AndRunsAlongTheLine) {
  struct Case {
    uint16_t pattern;
    const char* expected;  // 36 pixels from x = 10, '#' lit
  } cases[] = {
      {0xFFFF, "####################################"}, {0xF0F0, "####....####....####....####....####"},
      {0x00FF, "........########........########...."}, {0x8001, "#..............##..............##..."},
      {0xC000, "##..............##..............##.."},
  };
  for (const auto& c : cases) {
    ega.Cls();
    ega.Line(10, 5, 45, 5, 3, c.pattern);
    std::string row;
    for (int x = 10; x < 46; ++x) row += ega.Point(x, 5) == 3 ? '#' : '.';
    EXPECT_EQ(row, c.expected) << std::hex << c.pattern;
    EXPECT_EQ(Lit(page()).size(), std::count(row.begin(), row.end(), '#'));
    EXPECT_EQ(ega.current_x(), 45);
  }
  // The pattern follows the steps of a diagonal too, from its first point.
  ega.Cls();
  ega.Line(100, 100, 90, 110, 5, 0xAAAA);
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(ega.Point(100 - i, 100 + i), i % 2 == 0 ? 5 : 0) << i;
}

TEST_F(EgaTest, LineReachesBothEndsAndStepsOnePixelAtATime) {
  ega.Line(3, 7, 203, 57, 9);
  const PixelSet lit = Lit(page());
  EXPECT_EQ(lit.size(), 201u);  // one pixel per column
  EXPECT_TRUE(lit.count({3, 7}));
  EXPECT_TRUE(lit.count({203, 57}));
  EXPECT_TRUE(lit.count({103, 32}));  // the exact midpoint
  for (auto [x, y] : lit) EXPECT_LE(std::abs((y - 7) * 200 - (x - 3) * 50), 100) << x << "," << y;
  EXPECT_EQ(ega.current_x(), 203);
  EXPECT_EQ(ega.current_y(), 57);
}

TEST_F(EgaTest, APartlyVisibleLineLightsTheSamePixelsAsWhenWhollyVisible) {
  // Same line, shifted by (100, 50): what is on the page must agree.
  Ega whole;
  whole.SetMode(DisplayMode::kEga);
  whole.Line(0, 0, 437, 213, 1, 0xF3C5);
  ega.Line(-100, -50, 337, 163, 1, 0xF3C5);
  for (int y = 0; y + 50 < 350; ++y)
    for (int x = 0; x + 100 < 640; ++x)
      ASSERT_EQ(ega.Point(x, y), whole.Point(x + 100, y + 50)) << x << "," << y;
}

TEST_F(EgaTest, BoxOutlinePatternRunsOnAroundTheCorners) {
  ega.Box(10, 10, 13, 12, 6);
  EXPECT_EQ(Lit(page()).size(), 10u);  // a 4 x 3 outline, corners once
  EXPECT_EQ(ega.Point(11, 11), 0);
  EXPECT_EQ(ega.current_x(), 13);
  EXPECT_EQ(ega.current_y(), 12);

  ega.Cls();
  // 0xAAAA lights every other pixel of the walk (10,10) -> (13,10) -> (13,12)
  // -> (10,12) -> (10,11): steps 0, 2, 4, 6, 8.
  ega.Box(10, 10, 13, 12, 6, 0xAAAA);
  const PixelSet expected = {{10, 10}, {12, 10}, {13, 11}, {12, 12}, {10, 12}};
  EXPECT_EQ(Lit(page()), expected);
}

TEST_F(EgaTest, FilledBoxCoversItsCornersInAnyOrder) {
  ega.FilledBox(20, 15, 10, 5, 12);
  const PixelSet lit = Lit(page());
  EXPECT_EQ(lit.size(), 11u * 11u);
  const Bounds b = BoundsOf(lit);
  EXPECT_EQ(b.left, 10);
  EXPECT_EQ(b.right, 20);
  EXPECT_EQ(b.top, 5);
  EXPECT_EQ(b.bottom, 15);
  EXPECT_EQ(ega.current_x(), 10);
  EXPECT_EQ(ega.current_y(), 5);
}

// ---- circles and arcs ----

// Small circles come from outlines kept by radius: one display drawing many
// sizes and aspects in turn, at the page's edges and corners, lights the
// same pixels as a fresh display drawing each alone, and a circle cut by an
// edge is the whole circle moved, less what falls off the page.
TEST(EgaOutlines, SmallCirclesAreTheSameWhateverCameBefore) {
  Ega many;
  const std::pair<int, int> centres[] = {{320, 175}, {2, 3}, {637, 348}, {-5, 100}, {300, 352}, {639, 0}};
  for (int round = 0; round < 3; ++round) {
    for (double r : {0.6, 1.0, 2.0, 3.0, 3.5, 5.0, 8.0, 12.0, 31.9, 32.0, 40.0}) {
      for (double aspect : {0.0, 1.0, 0.5, 2.0}) {
        Ega alone;
        alone.Circle(320, 175, r, 15, 0, 0, aspect);
        const PixelSet whole = Lit(alone.Drawing());
        for (const auto& [cx, cy] : centres) {
          many.Cls();
          many.Circle(cx, cy, r, 15, 0, 0, aspect);
          PixelSet expected;
          for (const auto& [x, y] : whole) {
            const int moved_x = x - 320 + cx, moved_y = y - 175 + cy;
            if (moved_x >= 0 && moved_x < Ega::kWidth && moved_y >= 0 && moved_y < 350)
              expected.insert({moved_x, moved_y});
          }
          ASSERT_EQ(Lit(many.Drawing()), expected)
              << "r " << r << " aspect " << aspect << " at " << cx << "," << cy;
        }
      }
    }
  }
}

TEST_F(EgaTest, CircleRadiiFollowTheAspect) {
  struct Case {
    double aspect;
    int half_width, half_height;
  } cases[] = {
      {0.0, 100, 73},  // the screen's own aspect, 0.729 at 640 x 350
      {1.0, 100, 100}, {0.5, 100, 50}, {2.0, 50, 100}, {0.3, 100, 30},
  };
  for (const auto& c : cases) {
    ega.Cls();
    ega.Circle(320, 175, 100, 15, 0, 0, c.aspect);
    const Bounds b = BoundsOf(Lit(page()));
    EXPECT_EQ(b.left, 320 - c.half_width) << c.aspect;
    EXPECT_EQ(b.right, 320 + c.half_width) << c.aspect;
    EXPECT_EQ(b.top, 175 - c.half_height) << c.aspect;
    EXPECT_EQ(b.bottom, 175 + c.half_height) << c.aspect;
    EXPECT_EQ(ega.current_x(), 320);
    EXPECT_EQ(ega.current_y(), 175);
  }
  EXPECT_NEAR(ega.ScreenAspect(), 0.729, 0.001);
  ega.SetMode(DisplayMode::kCga);
  EXPECT_NEAR(ega.ScreenAspect(), (4.0 / 3.0) * (200.0 / 640.0), 1e-9);
  ega.Circle(320, 100, 60, 15);
  EXPECT_EQ(BoundsOf(Lit(page())).top, 100 - 25);
}

TEST_F(EgaTest, ArcRunsCounterClockwiseFromStartToEnd) {
  const double pi = std::numbers::pi;
  // Quarter from east to north: the upper right only.
  ega.Circle(320, 175, 50, 14, 0, pi / 2, 1.0, true);
  PixelSet lit = Lit(page());
  EXPECT_TRUE(lit.count({370, 175}));
  EXPECT_TRUE(lit.count({320, 125}));
  for (auto [x, y] : lit) EXPECT_TRUE(x >= 320 && y <= 175) << x << "," << y;
  EXPECT_GT(lit.size(), 60u);

  // From 3/2 pi to pi/2 wraps through east: the right half.
  ega.Cls();
  ega.Circle(320, 175, 50, 14, 3 * pi / 2, pi / 2, 1.0, true);
  lit = Lit(page());
  EXPECT_TRUE(lit.count({320, 125}));
  EXPECT_TRUE(lit.count({320, 225}));
  EXPECT_TRUE(lit.count({370, 175}));
  for (auto [x, y] : lit) EXPECT_GE(x, 320) << x << "," << y;

  // 3.2 to 0 (the "u" symbol): the lower half, open at the top.
  ega.Cls();
  ega.Circle(100, 100, 4, 14, 3.2, 0, 1.0, true);
  lit = Lit(page());
  EXPECT_TRUE(lit.count({100, 104}));
  for (auto [x, y] : lit) EXPECT_GE(y, 100) << x << "," << y;

  // A negative angle also draws the radius to that end.
  ega.Cls();
  ega.Circle(320, 175, 50, 14, -pi / 2, pi, 1.0, true);
  for (int y = 126; y < 175; ++y) EXPECT_EQ(ega.Point(320, y), 14) << y;
  EXPECT_EQ(ega.Point(345, 175), 0);
}

// ---- flood fill ----

TEST_F(EgaTest, FillStopsAtItsBorder) {
  ega.Box(10, 10, 50, 40, 4);
  // A wall of the fill colour inside is crossed: only the border colour stops the fill.
  ega.Line(11, 25, 49, 25, 2);
  ega.Paint(30, 20, 2, 4);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 70; ++x) {
      const bool on_side = (x == 10 || x == 50) && y >= 10 && y <= 40;
      const bool on_top_or_bottom = (y == 10 || y == 40) && x >= 10 && x <= 50;
      const bool border = on_side || on_top_or_bottom;
      const bool inside = x > 10 && x < 50 && y > 10 && y < 40;
      ASSERT_EQ(ega.Point(x, y), border ? 4 : inside ? 2 : 0) << x << "," << y;
    }
  EXPECT_EQ(ega.current_x(), 30);
  EXPECT_EQ(ega.current_y(), 20);
}

TEST_F(EgaTest, FillLeaksThroughAOnePixelGap) {
  ega.Box(10, 10, 50, 40, 4);
  ega.PSet(50, 25, 0);
  ega.Paint(30, 20, 2, 4);
  EXPECT_EQ(ega.Point(0, 0), 2);
  EXPECT_EQ(ega.Point(639, 349), 2);
  EXPECT_EQ(ega.Point(50, 25), 2);
  EXPECT_EQ(ega.Point(50, 24), 4);
  // A diagonal step in a border still holds: the fill moves only up, down,
  // left and right.
  ega.Cls();
  ega.Line(100, 0, 0, 100, 7);
  ega.Paint(0, 0, 9, 7);
  EXPECT_EQ(ega.Point(10, 10), 9);
  EXPECT_EQ(ega.Point(60, 60), 0);
}

TEST_F(EgaTest, FillFromABorderPixelOrOffThePageDoesNothing) {
  ega.Box(10, 10, 50, 40, 4);
  const std::vector<uint8_t> before = page().pixels();
  ega.Paint(10, 20, 2, 4);
  ega.Paint(-5, 20, 2, 4);
  ega.Paint(700, 20, 2, 4);
  EXPECT_EQ(page().pixels(), before);
}

TEST_F(EgaTest, EllipseOutlinesAreClosedForAFill) {
  // Filling a circle from its centre with the circle's own colour must stay
  // inside its bounding box, for small and large, round and flat circles.
  for (double r : {2.0, 3.0, 5.0, 6.0, 11.0, 17.0, 42.0, 120.0})
    for (double aspect : {0.0, 0.3, 0.75, 1.0, 2.0}) {
      ega.Cls();
      ega.Circle(320, 175, r, 12, 0, 0, aspect);
      const Bounds b = BoundsOf(Lit(page()));
      ega.Paint(320, 175, 12, 12);
      const Bounds after = BoundsOf(Lit(page()));
      EXPECT_EQ(after.left, b.left) << r << " " << aspect;
      EXPECT_EQ(after.top, b.top) << r << " " << aspect;
      EXPECT_EQ(after.right, b.right) << r << " " << aspect;
      EXPECT_EQ(after.bottom, b.bottom) << r << " " << aspect;
    }
}

// ---- the pen language ----

TEST_F(EgaTest, PenRelativeAndAbsoluteMoves) {
  ega.SetCurrentPoint(100, 100);
  ega.Draw("m+10,-5", 7);
  EXPECT_EQ(ega.Point(100, 100), 7);
  EXPECT_EQ(ega.Point(110, 95), 7);
  EXPECT_EQ(ega.current_x(), 110);
  EXPECT_EQ(ega.current_y(), 95);
  // A sign on the x part makes the move relative whatever the y part has.
  ega.Draw("bm-4,4", 7);
  EXPECT_EQ(ega.current_x(), 106);
  EXPECT_EQ(ega.current_y(), 99);
  EXPECT_EQ(ega.Point(108, 97), 0);  // b: moved without drawing
  EXPECT_EQ(ega.Point(106, 99), 0);
  // Without a sign the move goes to the point.
  ega.Draw("m206,49", 7);
  EXPECT_EQ(ega.Point(206, 49), 7);
  EXPECT_EQ(ega.Point(156, 74), 7);  // halfway along
  EXPECT_EQ(ega.current_x(), 206);
  EXPECT_EQ(ega.current_y(), 49);
}

TEST_F(EgaTest, PenDirectionsCountsAndReturn) {
  struct Case {
    const char* commands;
    PixelSet lit;
    Pixel end;
  } cases[] = {
      {"u2", {{50, 50}, {50, 49}, {50, 48}}, {50, 48}},
      {"d", {{50, 50}, {50, 51}}, {50, 51}},
      {"L 2", {{50, 50}, {49, 50}, {48, 50}}, {48, 50}},
      {"e2", {{50, 50}, {51, 49}, {52, 48}}, {52, 48}},
      {"f1g1", {{50, 50}, {51, 51}, {50, 52}}, {50, 52}},
      {"h", {{50, 50}, {49, 49}}, {49, 49}},
      {"nr2 nu1", {{50, 50}, {51, 50}, {52, 50}, {50, 49}}, {50, 50}},
      {"bnr5d1", {{50, 50}, {50, 51}}, {50, 51}},
      {"br2;d1", {{52, 50}, {52, 51}}, {52, 51}},
      {"nl4nr4nu4nd4", {}, {50, 50}},  // the plus cross, checked by count below
  };
  for (const auto& c : cases) {
    ega.Cls();
    ega.SetCurrentPoint(50, 50);
    ega.Draw(c.commands, 5);
    if (!c.lit.empty()) {
      EXPECT_EQ(Lit(page()), c.lit) << c.commands;
    }
    EXPECT_EQ(std::make_pair(ega.current_x(), ega.current_y()), c.end) << c.commands;
  }
  EXPECT_EQ(Lit(page()).size(), 17u);  // the cross: four arms of 4 and the centre
}

TEST_F(EgaTest, PenColourAndTurnAngle) {
  ega.SetCurrentPoint(100, 100);
  ega.Draw("c12r2c3d2", 9);
  EXPECT_EQ(ega.Point(101, 100), 12);
  EXPECT_EQ(ega.Point(102, 102), 3);

  struct Case {
    const char* commands;
    Pixel end;
  } cases[] = {
      {"ta90r5", {200, 95}},    // right turned a quarter counter-clockwise: up
      {"TA-90r5", {200, 105}},  // clockwise: down
      {"ta180u3", {200, 103}},    {"Ta 90 m+0,-4", {196, 100}},  // relative moves turn too
      {"ta90m300,10", {300, 10}},                                // absolute moves do not
      {"ta45r10", {207, 93}},
  };
  for (const auto& c : cases) {
    ega.Cls();
    ega.SetCurrentPoint(200, 100);
    ega.Draw(c.commands, 5);
    EXPECT_EQ(std::make_pair(ega.current_x(), ega.current_y()), c.end) << c.commands;
    ega.Draw("ta0", 5);
  }
  // The angle lasts across strings until the next ta; out of range is ignored.
  ega.Draw("ta-90", 5);
  ega.Draw("ta400", 5);
  EXPECT_EQ(ega.pen_angle_deg(), -90);
  ega.SetCurrentPoint(10, 10);
  ega.Draw("r3", 5);
  EXPECT_EQ(ega.current_y(), 13);
  ega.Draw("ta0r3", 5);
  EXPECT_EQ(ega.current_x(), 13);
}

TEST_F(EgaTest, MalformedPenStringsAreSafe) {
  const char* strings[] = {
      "u99999999999999999999999999",
      "m+,",
      "m",
      "m5",
      "m,",
      "ta",
      "ta99999999999",
      "c",
      "c999",
      "zqxw!?",
      "\xff\x80\x01",
      "m+2147483647,-2147483648",
      "l2147483647r2147483647",
      "e99999999f99999999g9h9",
      "bbbbnnnn",
      "m-99999999999999,99999999999999999 u5",
  };
  for (const char* s : strings) {
    ega.SetCurrentPoint(320, 175);
    ega.Draw(s, 4);
    EXPECT_GE(ega.current_x(), -(1 << 30)) << s;
    EXPECT_LE(ega.current_x(), 1 << 30) << s;
  }
  ega.Draw("ta0", 4);
  // A missing number means 1, and an unknown letter does not stop the rest.
  ega.Cls();
  ega.SetCurrentPoint(50, 50);
  ega.Draw("rzr", 4);
  EXPECT_EQ(ega.current_x(), 52);
}

// ---- text ----

// Checks that the cell at (row, column) shows `ch` in fg on bg.
void ExpectCell(const Ega& ega, int row, int column, uint8_t ch, int fg, int bg) {
  const int h = ega.row_height();
  const uint8_t* glyph = h == 14 ? kFont8x14[ch] : kFont8x8[ch];
  for (int line = 0; line < h; ++line)
    for (int bit = 0; bit < 8; ++bit) {
      const int x = (column - 1) * 8 + bit;
      const int y = (row - 1) * h + line;
      ASSERT_EQ(ega.Point(x, y), (glyph[line] >> (7 - bit)) & 1 ? fg : bg) << int(ch) << " " << x << "," << y;
    }
}

TEST_F(EgaTest, TextLandsInItsCellInBothRowHeights) {
  struct Case {
    DisplayMode mode;
    int rows, row_height;
  } cases[] = {{DisplayMode::kEga, 25, 14}, {DisplayMode::kEga, 43, 8}, {DisplayMode::kCga, 25, 8}};
  for (const auto& c : cases) {
    ega.SetMode(c.mode);
    ASSERT_TRUE(ega.SetTextRows(c.rows));
    ASSERT_EQ(ega.row_height(), c.row_height);
    ega.SetTextColour(14, 1);
    ega.Locate(3, 5);
    ega.Print("Ag");
    ExpectCell(ega, 3, 5, 'A', 14, 1);
    ExpectCell(ega, 3, 6, 'g', 14, 1);
    EXPECT_EQ(ega.cursor_column(), 7);
    // Exactly the two cells were touched.
    const Bounds b = BoundsOf(Lit(ega.page(0)));
    EXPECT_EQ(b.left, 32);
    EXPECT_EQ(b.right, 47);
    EXPECT_EQ(b.top, 2 * c.row_height);
    EXPECT_EQ(b.bottom, 3 * c.row_height - 1);
  }
}

TEST_F(EgaTest, TextWrapsPastColumn80AndStopsBelowTheLastRow) {
  ega.SetTextColour(15, 2);
  ega.Locate(1, 80);
  ega.Print("AB");
  ExpectCell(ega, 1, 80, 'A', 15, 2);
  ExpectCell(ega, 2, 1, 'B', 15, 2);
  EXPECT_EQ(ega.cursor_row(), 2);
  EXPECT_EQ(ega.cursor_column(), 2);

  // An 80-character line and a new line take one row.
  ega.Locate(5, 1);
  ega.PrintLine(std::string(80, 'x'));
  EXPECT_EQ(ega.cursor_row(), 6);
  EXPECT_EQ(ega.cursor_column(), 1);

  // In 43 rows the last row ends at y 343; what wraps past it is not drawn.
  ega.Cls();
  ASSERT_TRUE(ega.SetTextRows(43));
  ega.SetTextColour(15, 3);
  ega.Locate(43, 80);
  ega.Print("XYZ");
  ExpectCell(ega, 43, 80, 'X', 15, 3);
  for (int y = 344; y < 350; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(ega.Point(x, y), 0) << x << "," << y;
  EXPECT_EQ(BoundsOf(Lit(page())).left, 632);
}

TEST_F(EgaTest, DegreeSignIsCharacter248) {
  // A degree sign is a small ring high in the cell: marks in the top rows,
  // none in the lower half, and unlike any letter.
  for (int h : {14, 8}) {
    const uint8_t* glyph = h == 14 ? kFont8x14[248] : kFont8x8[248];
    int top = 0, bottom = 0;
    for (int line = 0; line < h; ++line) (line < h / 2 ? top : bottom) += glyph[line] != 0;
    EXPECT_GE(top, 3) << h;
    EXPECT_EQ(bottom, 0) << h;
  }
  EXPECT_NE(std::vector<uint8_t>(kFont8x14[248], kFont8x14[248] + 14),
            std::vector<uint8_t>(kFont8x14[uint8_t{'o'}], kFont8x14[uint8_t{'o'}] + 14));
  // Printed from a (signed) char string as the byte 248.
  ega.SetTextColour(14, 0);
  ega.Locate(2, 3);
  ega.Print(std::string("45") + '\xF8');
  ExpectCell(ega, 2, 5, 248, 14, 0);
  ExpectCell(ega, 2, 3, '4', 14, 0);
}

// ---- pages ----

TEST_F(EgaTest, TwoPagesAreKeptApart) {
  ASSERT_TRUE(ega.SetPages(1, 0));
  ega.FilledBox(0, 0, 639, 349, 9);
  ega.Locate(1, 1);
  ega.Print("MAP");
  EXPECT_TRUE(Lit(ega.page(0)).empty());
  EXPECT_EQ(&ega.Visible(), &ega.page(0));
  EXPECT_EQ(ega.page(1).At(300, 300), 9);

  ASSERT_TRUE(ega.SetPages(0, 1));
  ega.Line(0, 0, 10, 0, 4);
  ega.Cls();  // clears the drawing page only
  EXPECT_TRUE(Lit(ega.page(0)).empty());
  EXPECT_EQ(ega.page(1).At(300, 300), 9);
  EXPECT_EQ(&ega.Visible(), &ega.page(1));
}

// ---- PNG ----

struct PngImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  Rgb At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  }
};

bool ReadPng(const std::string& path, PngImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

class EgaPngTest : public EgaTest {
 protected:
  void TearDown() override { std::filesystem::remove(path); }
  std::string path =
      (std::filesystem::temp_directory_path() / ("ega_test_" + std::to_string(::getpid()) + ".png")).string();
};

TEST_F(EgaPngTest, PageIsWrittenThroughThePalette) {
  ega.SetPalette(6, 6);
  for (int a = 0; a < 16; ++a) ega.FilledBox(a * 40, 0, a * 40 + 39, 349, a);
  ega.PSet(639, 349, 14);
  ASSERT_TRUE(WritePng(ega, ega.Visible(), path));
  PngImage image;
  ASSERT_TRUE(ReadPng(path, image));
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 350);
  for (int a = 0; a < 16; ++a) EXPECT_EQ(image.At(a * 40 + 20, 100), ega.AttributeRgb(a)) << a;
  EXPECT_EQ(image.At(240 + 5, 5), (Rgb{0xAA, 0xAA, 0x00}));
  EXPECT_EQ(image.At(639, 349), (Rgb{0xFF, 0xFF, 0x55}));
}

TEST_F(EgaPngTest, MonochromeCgaPageIsBlackAndWhite) {
  ega.SetMode(DisplayMode::kCga, true);
  ega.FilledBox(0, 0, 99, 199, 4);
  ASSERT_TRUE(WritePng(ega, ega.Visible(), path));
  PngImage image;
  ASSERT_TRUE(ReadPng(path, image));
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 200);
  EXPECT_EQ(image.At(50, 199), (Rgb{255, 255, 255}));
  EXPECT_EQ(image.At(100, 0), (Rgb{0, 0, 0}));
}

TEST_F(EgaPngTest, UnwritablePathFails) {
  EXPECT_FALSE(WritePng(ega, ega.Visible(), "/nonexistent-dir/x/shot.png"));
  EXPECT_FALSE(WritePng(ega, Page(), path));
}

// ---- clipping ----

TEST_F(EgaTest, HugeCoordinatesAreClippedAtThePageEdges) {
  // The diagonal through the whole int range is y = x on the page.
  ega.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 3);
  PixelSet lit = Lit(page());
  EXPECT_EQ(lit.size(), 350u);
  for (auto [x, y] : lit) EXPECT_EQ(x, y);

  ega.Cls();
  ega.Line(-2000000000, 175, 2000000000, 175, 3, 0xFFFF);
  EXPECT_EQ(Lit(page()).size(), 640u);

  ega.Cls();
  ega.Box(-1000000000, -1000000000, 1000000000, 1000000000, 3);
  ega.FilledBox(INT_MIN, 340, INT_MAX, INT_MAX, 2);
  ega.Line(5000, 5000, 6000, -7000, 3);  // wholly off the page
  EXPECT_EQ(Lit(page()).size(), 640u * 10);
  EXPECT_EQ(ega.Point(-1, 0), -1);
  EXPECT_EQ(ega.Point(0, 350), -1);

  // A circle of huge radius shows only the arc that crosses the page:
  // centred a million pixels below, its top runs along y = 10.
  ega.Cls();
  ega.Circle(320, 1000010, 1000000, 5, 0, 0, 1.0);
  lit = Lit(page());
  ASSERT_FALSE(lit.empty());
  for (auto [x, y] : lit) EXPECT_TRUE(y == 10 || y == 11) << x << "," << y;
  ega.Circle(0, 0, 1e300, 5);
  ega.Circle(100, 100, std::nan(""), 5);
  ega.Circle(100, 100, -3, 5);
  ega.Circle(INT_MAX, INT_MIN, 2e9, 5);

  // Text cells off the grid draw nothing.
  ega.Cls();
  ega.Locate(0, 1);
  ega.Print("x");
  ega.Locate(1, -5);
  ega.Print("y");
  ega.Locate(99, 1);
  ega.Print("z");
  EXPECT_TRUE(Lit(page()).empty());
}

}  // namespace
}  // namespace zolt::platform

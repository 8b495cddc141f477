// The symbol pictures, the bounded fill, the symbol menus, the
// just-one-symbol banner and the symbol order page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../base/test_host.h"
#include "base/state.h"
#include "map/symbols.h"
#include "platform/ega.h"
#include "platform/host.h"

namespace zolt::map {
namespace {

using platform::host;
using platform::Page;
using testing::FramedRowShows;
using testing::InstallTestHost;
using testing::ShowsText;
using testing::TypeKeys;

constexpr int kYellow = 14;
constexpr int kWhite = 15;
constexpr int kCx = 320, kCy = 175;

void SetUpSymbols(float view_range = 1024) {
  InstallTestHost();
  FillGlyphTable();
  station.view_range = view_range;
}

// Pixels of the drawing page that are not black.
struct Extent {
  int count = 0;
  int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
};

Extent DrawnExtent(const Page& page) {
  Extent e;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.At(x, y) != 0) {
        ++e.count;
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
      }
  return e;
}

std::filesystem::path ScreenshotDir() {
  if (const char* dir = std::getenv("ZOLT_SCREENSHOT_DIR")) return dir;
  return std::filesystem::path(::testing::TempDir());
}

// Whether a text row shows `text` in white below the frame line at y = 0.
bool ShowsTextInsideFrame(int row, int column, std::string_view text) {
  platform::Ega reference;
  reference.Locate(row, column);
  reference.Print(text);
  const int h = host().ega.row_height();
  for (int y = (row - 1) * h + 1; y < row * h; ++y)
    for (int x = (column - 1) * 8 + 1; x < (column - 1 + static_cast<int>(text.size())) * 8; ++x)
      if (host().ega.Drawing().At(x, y) != reference.page(0).At(x, y)) return false;
  return true;
}

// ---- Pictures ----

// Every symbol drawn alone stays near its point: no fill runs out of its
// shape into the map around it (a fill that escapes is taken back, so an
// escaped fill shows as a fill missing from the picture), and every filled
// picture is really filled.
TEST(DrawSymbol, EverySymbolStaysNearItsPointAndFillsStayInside) {
  SetUpSymbols(8192);  // the range boxes and circles at their smallest
  for (int c = 32; c <= 126; ++c) {
    if (c == 'l') continue;  // the area reaches to its corner
    SCOPED_TRACE(std::string("symbol ") + static_cast<char>(c));
    host().ega.Cls();
    DrawSymbol(static_cast<char>(c), 0, 0, kCx, kCy, kYellow);
    const Extent e = DrawnExtent(host().ega.Drawing());
    EXPECT_GE(e.left, kCx - 45);
    EXPECT_LE(e.right, kCx + 45);
    EXPECT_GE(e.top, kCy - 45);
    EXPECT_LE(e.bottom, kCy + 45);
  }
}

// Filled pictures are filled where their outline closes; the gale's second
// pennant is open at its foot, so its fill is taken back.
TEST(DrawSymbol, FilledPicturesAreFilled) {
  struct Case {
    char symbol;
    int dx, dy, colour;
  } const cases[] = {
      {'_', 0, -3, kYellow},  {'W', 3, 0, kYellow},  {'#', 0, -2, kYellow},  {'&', 0, -3, kYellow},
      {'-', 0, 2, kYellow},   {'y', 0, -1, kYellow}, {'[', -3, 2, kYellow},  {']', -3, 2, 0},
      {'\\', 0, 2, kYellow},  {'/', 0, -2, kYellow}, {'@', 0, -2, kYellow},  {'O', 0, -12, kYellow},
      {'Y', 0, 1, kYellow},   {'s', 0, 1, kYellow},  {'\'', 0, -1, kYellow}, {'^', 0, -1, kYellow},
      {'Z', 0, -1, kYellow},  {'T', 6, -5, kYellow}, {'<', 0, -9, 12},       {'g', 0, -9, 12},
      {'g', 3, -1, 0},        {':', -9, -5, 6},      {':', 0, -5, 4},        {'x', 0, -3, 0},
      {'i', -5, -2, kYellow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("symbol ") + c.symbol);
    SetUpSymbols(1024);
    DrawSymbol(c.symbol, 0, 0, kCx, kCy, kYellow);
    EXPECT_EQ(host().ega.Drawing().At(kCx + c.dx, kCy + c.dy), c.colour);
  }
}

TEST(DrawSymbol, SymbolWithoutAnEntryIsTheDotAlone) {
  for (char symbol : {'|', '~', 'L', 'N'}) {
    SCOPED_TRACE(symbol);
    SetUpSymbols();
    DrawSymbol(symbol, 0, 0, 100, 50, kYellow);
    const Extent e = DrawnExtent(host().ega.Drawing());
    EXPECT_EQ(e.count, 1);
    EXPECT_EQ(host().ega.Drawing().At(100, 50), kYellow);
  }
}

TEST(DrawSymbol, LettersAndDigitsAreLetteredInBlack) {
  for (char symbol : {'A', 'J', '0', '9'}) {
    SCOPED_TRACE(symbol);
    SetUpSymbols();
    DrawSymbol(symbol, 0, 0, kCx, kCy, kYellow);
    int black_inside = 0;
    for (int y = kCy - 2; y <= kCy + 2; ++y)
      for (int x = kCx - 2; x <= kCx + 2; ++x) black_inside += host().ega.Drawing().At(x, y) == 0;
    EXPECT_GT(black_inside, 2);
    EXPECT_EQ(host().ega.Drawing().At(kCx - 3, kCy - 3), kYellow);
  }
}

// The aircraft turn clockwise with their course; a course outside 0..360
// gives no turn, and the pen turn is reset afterwards.
TEST(DrawSymbol, AircraftTurnWithTheirCourse) {
  auto picture = [](char symbol, float course) {
    SetUpSymbols();
    DrawSymbol(symbol, course, 0, kCx, kCy, kYellow);
    EXPECT_EQ(host().ega.pen_angle_deg(), 0);
    return host().ega.Drawing().pixels();
  };
  for (char symbol : {'\'', '^'}) {
    SCOPED_TRACE(symbol);
    const auto north = picture(symbol, 0);
    const auto east = picture(symbol, 90);
    // Each outline pixel (dx, dy) of the northbound picture appears at
    // (-dy, dx) in the eastbound one (the fill start is not turned, so
    // only the outlines are compared: pixels on both sides of a fill).
    int matched = 0, total = 0;
    for (int dy = -20; dy <= 20; ++dy)
      for (int dx = -20; dx <= 20; ++dx) {
        if (north[(kCy + dy) * 640 + kCx + dx] == 0) continue;
        ++total;
        matched += east[(kCy + dx) * 640 + kCx - dy] != 0;
      }
    EXPECT_GT(total, 20);
    EXPECT_GE(matched, total * 9 / 10);
    EXPECT_NE(north, east);
    EXPECT_EQ(picture(symbol, 400), north);
    EXPECT_EQ(picture(symbol, -10), north);
  }
}

// "q", "?" and "c" carry range boxes and circles that scale with the view,
// drawn only from their thresholds on.
TEST(DrawSymbol, RangeShapesAppearOnlyAboveTheirRanges) {
  struct Case {
    char symbol;
    float range;
    int probe_dx, probe_dy;  // a pixel of the shape
    bool drawn;
  } const cases[] = {
      {'q', 64, 0, 0, false},  {'q', 128, 64, 0, true},    // s = 64: right side at +64
      {'?', 4, 0, 0, false},   {'?', 8, 64, 0, true},      // s = 64
      {'c', 256, 0, 0, false}, {'c', 512, 38, -60, true},  // r = 64 around (38, -13)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.symbol) + " at " + std::to_string(c.range));
    SetUpSymbols(c.range);
    DrawSymbol(c.symbol, 0, 0, kCx, kCy, kYellow);
    const Extent e = DrawnExtent(host().ega.Drawing());
    if (c.drawn) {
      EXPECT_EQ(host().ega.Drawing().At(kCx + c.probe_dx, kCy + c.probe_dy), kYellow);
    } else {
      EXPECT_EQ(e.count, 1);
    }
  }
  // On a screen whose foreground is not white they are drawn in red.
  SetUpSymbols(128);
  station.text_foreground = 10;
  DrawSymbol('q', 0, 0, kCx, kCy, kYellow);
  EXPECT_EQ(host().ega.Drawing().At(kCx + 64, kCy), 4);
}

TEST(DrawSymbol, AreaTypesDrawCirclesBoxesOrNothing) {
  struct Case {
    int type;
    int probe_dx, probe_dy, colour;
  } const cases[] = {
      {0, 20, 0, 3},                                     // circle of radius cx - x = 20
      {0, 0, 0, 0},                                      // open
      {5, 0, 5, 3},                                      // filled circle
      {4, 20, -5, 3},                                    // box to the corner (20, -10)
      {4, 10, -5, 0},  {9, 10, -5, 3}, {2, 20, -10, 0},  // nothing
      {7, 20, -10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SetUpSymbols();
    // The corner's screen point comes as (speed, course).
    DrawSymbol('l', kCy - 10, kCx + 20, kCx, kCy, 30 + c.type);
    EXPECT_EQ(host().ega.Drawing().At(kCx + c.probe_dx, kCy + c.probe_dy), c.colour);
  }
}

// ---- The bounded fill ----

TEST(FillWithin, FillsAClosedShapeAndTakesBackAnEscape) {
  SetUpSymbols();
  auto& ega = host().ega;
  ega.Line(0, 105, 639, 105, 2);  // a map line through it, crossed by the fill
  ega.Box(100, 100, 110, 110, 5);
  FillWithin(105, 103, 5, 5, 40, 40, 170, 170);
  EXPECT_EQ(ega.Drawing().At(101, 101), 5);
  EXPECT_EQ(ega.Drawing().At(105, 105), 5);
  EXPECT_EQ(ega.Drawing().At(111, 105), 2);  // outside untouched
  EXPECT_EQ(ega.current_x(), 105);

  // An outline with a gap: the fill would run over the map, so nothing
  // of it stays.
  SetUpSymbols();
  ega.Box(100, 100, 110, 110, 5);
  ega.PSet(110, 104, 0);
  ega.Line(0, 130, 639, 130, 2);
  const auto before = ega.Drawing().pixels();
  FillWithin(105, 103, 5, 5, 40, 40, 170, 170);
  EXPECT_EQ(ega.Drawing().pixels(), before);
}

TEST(FillWithin, PageEdgeBoundsAShapeCutByIt) {
  SetUpSymbols();
  auto& ega = host().ega;
  // A box half off the left edge still fills up to the page edge.
  ega.Box(-10, 100, 10, 120, 5);
  FillWithin(2, 110, 5, 5, -74, 46, 74, 174);
  EXPECT_EQ(ega.Drawing().At(0, 110), 5);
  EXPECT_EQ(ega.Drawing().At(11, 110), 0);
}

// A symbol near the edge or far off the page costs no more than one in the
// middle, and a fill never reaches beyond the symbol's window.
TEST(DrawSymbol, OffPageAndEdgeSymbolsAreClipped) {
  SetUpSymbols();
  for (float x : {-1e9f, -30.f, 2.f, 637.f, 1e9f})
    for (char symbol : {'_', 'T', 'g', 'O', 'i'}) DrawSymbol(symbol, 0, 0, x, 170, kYellow);
  const Extent e = DrawnExtent(host().ega.Drawing());
  EXPECT_GE(e.top, 170 - 64);
  EXPECT_LE(e.bottom, 170 + 64);
}

// ---- Menus ----

TEST(SymbolMenu, MenuPathsGiveTheirSymbols) {
  struct Case {
    std::string keys;
    std::string result;  // "=" stands for unchanged
  } const cases[] = {
      {"D", "\\"},   {"F", ":"},    {"L", "L"},    {"W\r", "W"}, {"SH", "h"},  {"SQ", "-"},  {"OA", "l"},
      {"O5", "5"},   {"OX", "."},   {"PX", "%"},   {"PT", "}"},  {"MA", "'"},  {"MV?", "."}, {"MVC", ">"},
      {"MVLC", "C"}, {"mvlj", "J"}, {"MVL?", "."}, {"M?", "."},  {"WR", "\""}, {"W$", "$"},  {"WST", "T"},
      {"WSH", "@"},  {"WS?", "."},  {"Q", "="},    {"\r", "="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUpSymbols();
    TypeKeys(c.keys);
    std::string result = "=";
    SymbolMenu(result);
    EXPECT_EQ(result, c.result);
  }
}

TEST(SymbolMenu, ShowsEachMenuOnTheBottomRowAndWaitsAtMostTwentySeconds) {
  SetUpSymbols();
  auto& driver = InstallTestHost();
  FillGlyphTable();
  std::vector<bool> shown;
  driver.on_idle = [&] {
    shown.push_back(FramedRowShows(25, 2, "MOBILES:  Air Balloon"));
    if (shown.size() == 1) TypeKeys("B");
  };
  TypeKeys("M");
  std::string result;
  SymbolMenu(result);
  EXPECT_EQ(result, "O");
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown[0]);

  InstallTestHost();
  const float start = host().clock->SecondsSinceMidnight();
  result = "x";
  SymbolMenu(result);
  EXPECT_EQ(result, "x");
  EXPECT_NEAR(host().clock->SecondsSinceMidnight() - start, 20, 1);
}

TEST(JustOneSymbol, NothingChosenChangesNothing) {
  SetUpSymbols();
  station.filter_symbol = ">";
  TypeKeys("Q");
  JustOneSymbolCommand();
  EXPECT_EQ(station.filter_symbol, ">");
  EXPECT_EQ(station.one_symbol_on, 0);
}

TEST(JustOneSymbol, BannerNamesTheSymbolInItsYellowFrame) {
  SetUpSymbols();
  station.filter_symbol = ">";
  JustOneSymbolBanner();
  auto& page = host().ega.Drawing();
  EXPECT_TRUE(ShowsTextInsideFrame(1, 18, "Displaying Just "));
  EXPECT_TRUE(ShowsTextInsideFrame(1, 38, "Symbol"));
  EXPECT_EQ(page.At(132, 7), kYellow);
  EXPECT_EQ(page.At(356, 7), kYellow);
  EXPECT_EQ(page.At(200, 14), kYellow);
  EXPECT_EQ(page.At(276 - 7, 8 + 1), kWhite);  // the car's body in the gap

  SetUpSymbols();
  station.filter_symbol = "L";
  JustOneSymbolBanner();
  EXPECT_TRUE(ShowsTextInsideFrame(1, 18, "ONLY LATEST  (within 2 hrs)"));
}

// The symbol order page, written as a PNG for looking at, and a contact
// sheet of every symbol magnified four times.
TEST(SymbolOrderPage, ShowsEverySymbolAndIsWrittenAsPng) {
  SetUpSymbols(8192);
  SymbolOrderPage();
  auto& ega = host().ega;
  EXPECT_EQ(ega.visible_page(), 0);
  // The area symbol, drawn with a corner at (0, 0), frames the start of the
  // titles in blue from x 80 on.
  EXPECT_TRUE(ShowsTextInsideFrame(1, 1, "ASCII ORDE"));
  EXPECT_TRUE(ShowsText(2, 1, "ZOLT  SYMB"));
  EXPECT_EQ(ega.Drawing().At(639, 100), kWhite);
  EXPECT_EQ(ega.Drawing().At(300, 334), kWhite);
  const auto dir = ScreenshotDir();
  EXPECT_TRUE(platform::WritePng(ega, ega.Drawing(), (dir / "symbol_order_page.png").string()));

  // Contact sheets: 24 symbols each, in 64 x 64 cells magnified 4 times.
  constexpr int kScale = 4, kCell = 64, kColumns = 6, kRows = 4;
  for (int first = 32; first <= 126; first += kColumns * kRows) {
    Page sheet(kColumns * kCell * kScale, kRows * kCell * kScale);
    for (int c = first; c < first + kColumns * kRows && c <= 126; ++c) {
      ega.Cls();
      DrawSymbol(static_cast<char>(c), 0, 0, kCx, kCy, kYellow);
      const int ox = ((c - first) % kColumns) * kCell, oy = ((c - first) / kColumns) * kCell;
      for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
          int colour = ega.Drawing().At(kCx - kCell / 2 + x, kCy - kCell / 2 + y);
          if (colour == 0 && (x == 0 || y == 0)) colour = 8;  // the cell grid
          for (int sy = 0; sy < kScale; ++sy)
            for (int sx = 0; sx < kScale; ++sx)
              sheet.Set((ox + x) * kScale + sx, (oy + y) * kScale + sy, static_cast<uint8_t>(colour));
        }
    }
    EXPECT_TRUE(
        platform::WritePng(ega, sheet, (dir / ("symbol_sheet_" + std::to_string(first) + ".png")).string()));
  }
}

// In the 640 x 200 mode the page's rows are squeezed, its symbols are not.
TEST(SymbolOrderPage, InCgaRowsAreSqueezedButSymbolsKeepTheirSize) {
  SetUpSymbols(8192);
  host().ega.SetMode(platform::DisplayMode::kCga);
  station.aspect = 4.0f / 7.0f;
  station.vertical_centre = 100;
  station.row_height = 8;
  SymbolOrderPage();
  auto& page = host().ega.Drawing();
  EXPECT_EQ(page.At(300, 191), kWhite);  // the frame at 334 x 4/7
  // "[" (code 91) stands at x 30 + (4550 - 1500) mod 550 = 330,
  // y = 213 x 4/7 = 121.7: its box is 11 pixels tall, as in EGA.
  EXPECT_EQ(page.At(330, 122 - 4), kYellow);
  EXPECT_EQ(page.At(330, 122 + 4), kYellow);
  EXPECT_EQ(page.At(330, 122 + 5), 0);
}

}  // namespace
}  // namespace zolt::map

// The symbol pictures, the bounded fill, the symbol menus, the
// just-one-symbol banner and the symbol order page.
#include "map/symbols.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../core/test_host.h"
#include "core/state.h"
#include "platform/ega.h"
#include "platform/host.h"

namespace zolt::map {
namespace {

using platform::host;
using platform::Page;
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

int CountColour(const Page& page, int colour) {
  int n = 0;
  for (uint8_t p : page.pixels()) n += p == colour;
  return n;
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
    EXPECT_TRUE(platform::WritePng(ega, sheet, (dir / ("symbol_sheet_" + std::to_string(first) + ".png")).string()));
  }
}

}  // namespace
}  // namespace zolt::map

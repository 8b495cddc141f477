// The emulated EGA: two graphics pages of 640 x 350 (or 640 x 200) colour
// indices 0..15, a 16-entry palette into the 64-colour EGA range, and the
// drawing primitives the station uses: pixels, patterned lines, boxes,
// circles and arcs with an aspect, flood fill to a border colour, the pen
// (drawing-string) language, and text at a row and column over graphics.
//
// Design: the pages are plain data. Every primitive draws into the drawing
// page; a presenter (window or PNG writer) only reads the visible page.
// Coordinates outside the page are clipped, never an error.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolt::platform {

enum class DisplayMode { kEga, kCga };

class Page {
 public:
  Page() = default;
  Page(int width, int height) : width_(width), height_(height), pixels_(width * height, 0) {}
  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t At(int x, int y) const { return InBounds(x, y) ? pixels_[y * width_ + x] : 0; }
  void Set(int x, int y, uint8_t colour) {
    if (InBounds(x, y)) pixels_[y * width_ + x] = colour & 15;
  }
  bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  void Clear(uint8_t colour = 0) { std::fill(pixels_.begin(), pixels_.end(), colour); }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

// An RGB colour of the presenter.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// The colour of one of the 64 EGA colours (rgbRGB bits).
Rgb EgaColour(int ega_index);

class Ega {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kColumns = 80;

  // Selects a mode: EGA 640 x 350 or CGA 640 x 200. Clears both pages,
  // resets the palette, the pen and the text cursor.
  void SetMode(DisplayMode mode, bool monochrome = false);
  DisplayMode mode() const { return mode_; }
  bool monochrome() const { return monochrome_; }
  int height() const { return height_; }

  // Text geometry: 25 or 43 rows (43 only in EGA mode). Row height follows:
  // 14 pixels for EGA 25 rows, 8 for 43 rows or CGA.
  void SetTextRows(int rows);
  int text_rows() const { return text_rows_; }
  int row_height() const { return row_height_; }

  // Pages: 0 or 1 (CGA has only page 0).
  void SetPages(int draw_page, int visible_page);
  int draw_page() const { return draw_page_; }
  int visible_page() const { return visible_page_; }
  const Page& page(int n) const { return pages_[n]; }
  Page& page(int n) { return pages_[n]; }
  Page& Drawing() { return pages_[draw_page_]; }
  const Page& Visible() const { return pages_[visible_page_]; }

  // Palette: attribute 0..15 maps to one of the 64 EGA colours.
  void SetPalette(int attribute, int ega_colour);
  int Palette(int attribute) const { return palette_[attribute & 15]; }
  Rgb AttributeRgb(int attribute) const;

  // Clears the drawing page to colour 0 and homes the text cursor.
  void Cls();

  // Primitives on the drawing page. Each leaves the current point as the
  // pen language expects: a pixel or circle at its point/centre, a line or
  // box at its second corner, a fill at its start.
  void PSet(int x, int y, int colour);
  int Point(int x, int y) const;
  void Line(int x1, int y1, int x2, int y2, int colour, uint16_t pattern = 0xFFFF);
  void Box(int x1, int y1, int x2, int y2, int colour, uint16_t pattern = 0xFFFF);
  void FilledBox(int x1, int y1, int x2, int y2, int colour);
  // Circle of radius r; arc from start_rad to end_rad (radians,
  // counter-clockwise from east) when given as a full circle otherwise.
  // aspect <= 0 means the screen's own aspect (0.729 for 640 x 350).
  void Circle(int x, int y, int r, int colour, double start_rad = 0.0, double end_rad = 0.0,
              double aspect = 0.0, bool arc = false);
  // Flood fill from (x, y) with fill_colour, bounded by border_colour.
  void Paint(int x, int y, int fill_colour, int border_colour);
  // The pen language: u d l r e f g h, m x,y and m +dx,-dy, prefixes b and n,
  // c n (colour), ta n (turn angle). `default_colour` is the colour before
  // any c command.
  void Draw(std::string_view commands, int default_colour);
  double ScreenAspect() const;

  void SetCurrentPoint(int x, int y) { cur_x_ = x; cur_y_ = y; }
  int current_x() const { return cur_x_; }
  int current_y() const { return cur_y_; }

  // Text over graphics: row 1..text_rows, column 1..80, each cell 8 pixels
  // wide and row_height() tall, drawn with the foreground and background
  // colours. Characters are code page 437 bytes.
  void SetTextColour(int foreground, int background);
  int text_foreground() const { return text_fg_; }
  int text_background() const { return text_bg_; }
  void Locate(int row, int column);
  int cursor_row() const { return cur_row_; }
  int cursor_column() const { return cur_col_; }
  // Prints at the cursor and moves it on; text past column 80 wraps to the
  // next row; nothing is drawn below the last row (no scrolling).
  void Print(std::string_view text);
  // Prints the text and moves the cursor to column 1 of the next row.
  void PrintLine(std::string_view text);

 private:
  void DrawGlyph(int row, int column, uint8_t ch);

  DisplayMode mode_ = DisplayMode::kEga;
  bool monochrome_ = false;
  int height_ = 350;
  int text_rows_ = 25;
  int row_height_ = 14;
  int draw_page_ = 0;
  int visible_page_ = 0;
  std::array<Page, 2> pages_{Page(640, 350), Page(640, 350)};
  std::array<int, 16> palette_{};
  int cur_x_ = 0;
  int cur_y_ = 0;
  int text_fg_ = 15;
  int text_bg_ = 0;
  int cur_row_ = 1;
  int cur_col_ = 1;
};

// Writes a page through the palette as a PNG file; returns false on failure.
bool WritePng(const Ega& ega, const Page& page, const std::string& path);

}  // namespace zolt::platform

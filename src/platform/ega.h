// The emulated EGA: two graphics pages of 640 x 350 (or one of 640 x 200)
// colour indices 0..15, a 16-entry palette into the 64-colour EGA range, and
// the drawing primitives the station uses: pixels, patterned lines, boxes,
// circles and arcs with an aspect, flood fill to a border colour, the pen
// (drawing-string) language, and text at a row and column over graphics.
//
// Design: the pages are plain data. Every primitive draws into the drawing
// page; a presenter (window or PNG writer) only reads the visible page.
// Coordinates outside the page are clipped, never an error, and the cost of
// a primitive never grows with how far off the page its coordinates lie.
// The current point (where a pen string starts) is left by each primitive:
// a pixel at its point, a circle at its centre, a line or box at its second
// corner, a fill at its start, a pen string where it ended.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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
  void Clear(uint8_t colour = 0) { std::fill(pixels_.begin(), pixels_.end(), colour & 15); }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

// The sixteen colour attributes by name.
namespace colour {
constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6, kLightGrey = 7;
constexpr int kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11, kLightRed = 12, kLightMagenta = 13;
constexpr int kYellow = 14, kWhite = 15;
}  // namespace colour

// An RGB colour of the presenter.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour of one of the 64 EGA colours: bits 0-2 are blue, green and red
// at two thirds intensity, bits 3-5 the same at one third.
Rgb EgaColour(int ega_index);

// The EGA colour each attribute shows after a mode set: 0..5, 20 (brown), 7, 56..63.
extern const std::array<int, 16> kDefaultPalette;

class Ega {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kColumns = 80;

  Ega();

  // Selects a mode: EGA 640 x 350 with two pages, or CGA 640 x 200 with one
  // page (optionally monochrome: colour 0 black, every other colour white).
  // Clears the pages, resets the palette, the pen, 25 text rows, the text
  // colours and the cursor; both page numbers become 0.
  void SetMode(DisplayMode mode, bool monochrome = false);
  DisplayMode mode() const { return mode_; }
  bool monochrome() const { return monochrome_; }
  int height() const { return height_; }
  int page_count() const { return mode_ == DisplayMode::kEga ? 2 : 1; }

  // Text geometry: 25 or 43 rows (43 only in EGA mode). Row height follows:
  // 14 pixels (8 x 14 font) for EGA 25 rows, 8 (8 x 8 font) for 43 rows or
  // CGA. Returns false and changes nothing for any other request. The pages
  // are left as they are (the caller redraws); the cursor goes home.
  bool SetTextRows(int rows);
  int text_rows() const { return text_rows_; }
  int row_height() const { return row_height_; }

  // Pages: 0 or 1 (CGA has only page 0). A request for a page the mode does
  // not have returns false and changes nothing.
  bool SetPages(int draw_page, int visible_page);
  int draw_page() const { return draw_page_; }
  int visible_page() const { return visible_page_; }
  const Page& page(int n) const { return pages_[n & 1]; }
  Page& page(int n) { return pages_[n & 1]; }
  Page& Drawing() { return pages_[draw_page_]; }
  const Page& Drawing() const { return pages_[draw_page_]; }
  const Page& Visible() const { return pages_[visible_page_]; }

  // Palette: attribute 0..15 maps to one of the 64 EGA colours.
  void SetPalette(int attribute, int ega_colour);
  int Palette(int attribute) const { return palette_[attribute & 15]; }
  // What a presenter shows for an attribute (monochrome aware).
  Rgb AttributeRgb(int attribute) const;

  // Clears the drawing page to colour 0, homes the text cursor and puts the
  // current point at the centre of the page.
  void Cls();

  // Primitives on the drawing page. Colours are taken modulo 16.
  void PSet(int x, int y, int colour);
  // The colour at a point of the drawing page, -1 outside the page.
  int Point(int x, int y) const;
  // A line with a 16-bit pattern: bit 15 decides the first pixel, bit 14
  // the next, and so on around again; the pattern restarts with each call.
  void Line(int x1, int y1, int x2, int y2, int colour, uint16_t pattern = 0xFFFF);
  // A box outline; a pattern runs on around the four sides from (x1, y1)
  // along y1 to x2, down x2, back along y2 and up x1.
  void Box(int x1, int y1, int x2, int y2, int colour, uint16_t pattern = 0xFFFF);
  void FilledBox(int x1, int y1, int x2, int y2, int colour);
  // Circle or ellipse of radius r. aspect < 1 gives a vertical radius of
  // r x aspect, aspect > 1 a horizontal radius of r / aspect; aspect <= 0
  // means ScreenAspect(), which makes the circle look round. With `arc`, only
  // the part from start_rad counter-clockwise to end_rad (radians from east,
  // wrapping through 0 when end < start); a negative angle also draws the
  // radius from the centre to that end, as BASIC did. r < 0 draws nothing.
  void Circle(int x, int y, double r, int colour, double start_rad = 0.0, double end_rad = 0.0,
              double aspect = 0.0, bool arc = false);
  // Flood fill from (x, y): every pixel reachable from it through pixels not
  // of border_colour becomes fill_colour. Starting on a border pixel or off
  // the page does nothing. Cost follows the area filled.
  void Paint(int x, int y, int fill_colour, int border_colour);
  // The pen language, from the current point: u d l r e f g h [n] move by n
  // (default 1) drawing a line; m x,y moves to a point, m +dx,-dy (a sign on
  // the x part) moves by an offset; prefix b moves without drawing, prefix n
  // returns to the start after the move; c n sets the colour; ta n turns all
  // later moves by n degrees counter-clockwise (-360..360) until the next ta,
  // across calls. Either case, blanks and ';' ignored, anything else skipped.
  // `default_colour` is the colour before any c command of this string.
  void Draw(std::string_view commands, int default_colour);
  int pen_angle_deg() const { return pen_angle_deg_; }
  // Height / width of the screen in units of pixel widths scaled to 4:3:
  // 0.729 at 640 x 350, 0.417 at 640 x 200.
  double ScreenAspect() const;

  void SetCurrentPoint(int x, int y) {
    cur_x_ = x;
    cur_y_ = y;
  }
  int current_x() const { return cur_x_; }
  int current_y() const { return cur_y_; }

  // Text over graphics: row 1..text_rows, column 1..80, each cell 8 pixels
  // wide and row_height() tall, drawn with the background colour and then
  // the foreground bits of the glyph. Characters are code page 437 bytes
  // (248 is the degree sign).
  void SetTextColour(int foreground, int background);
  int text_foreground() const { return text_fg_; }
  int text_background() const { return text_bg_; }
  void Locate(int row, int column);
  int cursor_row() const { return cur_row_; }
  // After a character in column 80 the cursor stands at column 81 until the
  // next character wraps it to column 1 of the next row, so an 80-character
  // PrintLine takes one row.
  int cursor_column() const { return cur_col_; }
  // Prints at the cursor and moves it on; text past column 80 wraps to the
  // next row; nothing is drawn outside rows 1..text_rows (no scrolling).
  void Print(std::string_view text);
  // Prints the text and moves the cursor to column 1 of the next row.
  void PrintLine(std::string_view text);

 private:
  struct Span {
    int y, left, right;
  };
  struct Seed {
    int x, y;
  };

  // Draws the steps first_step..last_step of the line from (x1, y1) to
  // (x2, y2), clipped to the page; step i uses pattern bit 15 - (phase + i
  // - first_step) mod 16. Returns the number of steps the call covered.
  long long RasterLine(int x1, int y1, int x2, int y2, int colour, uint16_t pattern, long long phase,
                       long long first_step, long long last_step);
  void PlotEllipse(int cx, int cy, double rx, double ry, int colour, bool arc, double start, double end);
  // The outline points of a whole ellipse around (0, 0) as PlotEllipse
  // finds them before clipping, kept for the small radii of symbols.
  struct Outline {
    double rx, ry;
    std::vector<std::pair<int, int>> points;
  };
  const Outline& SmallOutline(double rx, double ry);
  bool PaintInside(int index, uint8_t border, bool marking) const;
  // The glyphs of `text` from a text row and column on, in one colour pair;
  // cells outside the text grid are left out.
  void DrawGlyphs(int row, int column, std::string_view text);

  DisplayMode mode_ = DisplayMode::kEga;
  bool monochrome_ = false;
  int height_ = 350;
  int text_rows_ = 25;
  int row_height_ = 14;
  int draw_page_ = 0;
  int visible_page_ = 0;
  std::array<Page, 2> pages_;
  std::array<int, 16> palette_ = kDefaultPalette;
  int cur_x_ = 0;
  int cur_y_ = 0;
  int pen_angle_deg_ = 0;
  double pen_cos_ = 1.0;
  double pen_sin_ = 0.0;
  int text_fg_ = 15;
  int text_bg_ = 0;
  int cur_row_ = 1;
  int cur_col_ = 1;
  // Flood-fill working storage, kept between fills so a fill allocates
  // nothing: marks of pixels filled (all zero between fills), seeds, spans.
  std::vector<Outline> outlines_;
  std::vector<uint8_t> fill_marks_;
  std::vector<Seed> fill_seeds_;
  std::vector<Span> fill_spans_;
};

// Writes a page through the palette as an RGB PNG file of the page's size;
// returns false on failure.
bool WritePng(const Ega& ega, const Page& page, const std::string& path);

}  // namespace zolt::platform

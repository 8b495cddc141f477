// The emulated EGA's modes, palette, primitives, pen language and text.
//
// Lines are rasterised from a closed form (the minor coordinate of step i is
// the rounded exact value), so a line can be cut to the page before any pixel
// is visited and still light exactly the pixels the uncut line would; that
// keeps far-off coordinates cheap and the pattern phase right. Circles are
// plotted per column and per row of the page, so a huge radius costs no more
// than a small one. The flood fill is a scanline fill whose marks are kept in
// a page-sized buffer that is zero between fills and cleaned span by span.
// Speed matters for text and straight lines, which every received line
// draws on the status rows: a text cell is written one 8-pixel row at a time
// from precomputed masks, and a horizontal or vertical line as one run.
#include "platform/ega.h"

#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/fonts.h"

namespace zolt::platform {

const std::array<int, 16> kDefaultPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

namespace {

__extension__ typedef __int128 Wide;

constexpr int kEgaHeight = 350;
constexpr int kCgaHeight = 200;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Pen positions and radii are held within this range so that no later
// conversion to int can overflow; anything that far out is off the page.
constexpr double kFarAway = 1 << 30;

long long CeilDiv(Wide numerator, Wide denominator) {
  return static_cast<long long>((numerator + denominator - 1) / denominator);
}

double ClampFar(double v) { return std::clamp(v, -kFarAway, kFarAway); }

// An angle in [0, 2 pi).
double NormalAngle(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

bool AngleInArc(double t, double start, double end) {
  return start <= end ? (t >= start && t <= end) : (t >= start || t <= end);
}

// Writes `count` pixels of a line from index `first` of the page, `step`
// indexes apart; pixel j takes pattern bit 15 - (first_bit + j) mod 16. A
// solid horizontal run is one fill.
void WriteRun(std::vector<uint8_t>& pixels, long long first, long long step, long long count, uint8_t colour,
              uint16_t pattern, long long first_bit) {
  if (pattern == 0xFFFF && (step == 1 || step == -1)) {
    const long long left = step == 1 ? first : first - (count - 1);
    std::fill_n(pixels.begin() + left, count, colour);
    return;
  }
  for (long long j = 0, index = first; j < count; ++j, index += step) {
    if (pattern == 0xFFFF || (pattern >> (15 - ((first_bit + j) & 15))) & 1) pixels[index] = colour;
  }
}

// Eight pixels of one colour, as the 8 bytes of a text cell's row.
uint64_t EightPixels(uint8_t colour) { return 0x0101010101010101ull * colour; }

// For each glyph row byte, the 8 pixels of its cell row as byte masks: 0xFF
// where the bit is set (bit 7 is the leftmost pixel), 0 elsewhere. Built as
// bytes in pixel order, so the mask lines up with the page in memory
// whatever the byte order of the machine.
constexpr std::array<uint64_t, 256> MakeGlyphRowMasks() {
  std::array<uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    std::array<uint8_t, 8> row{};
    for (int x = 0; x < 8; ++x) row[x] = (bits << x) & 0x80 ? 0xFF : 0x00;
    masks[bits] = std::bit_cast<uint64_t>(row);
  }
  return masks;
}
constexpr std::array<uint64_t, 256> kGlyphRowMasks = MakeGlyphRowMasks();

// Writes a run of glyphs into their cells, one glyph row of 8 pixels at a
// time: the foreground colour where the row's mask is set, the background
// elsewhere. The row count is a template argument and every page is
// Ega::kWidth pixels wide, so the rows of a cell are written at constant
// offsets.
template <int kRows>
void WriteGlyphRun(const uint8_t (*font)[kRows], std::string_view text, uint8_t fg_colour, uint8_t bg_colour,
                   uint8_t* cell) {
  const uint64_t bg = EightPixels(bg_colour);
  const uint64_t fg_change = EightPixels(fg_colour) ^ bg;
  for (const char ch : text) {
    const uint8_t* glyph = font[static_cast<uint8_t>(ch)];
#pragma GCC unroll 14
    for (int line = 0; line < kRows; ++line) {
      const uint64_t pixels = bg ^ (kGlyphRowMasks[glyph[line]] & fg_change);
      std::memcpy(cell + line * Ega::kWidth, &pixels, sizeof pixels);
    }
    cell += sizeof(uint64_t);
  }
}

// Reads the pen language left to right.
class PenReader {
 public:
  explicit PenReader(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Next() { return Lower(text_[pos_++]); }
  char Peek() {
    SkipBlanks();
    return AtEnd() ? '\0' : Lower(text_[pos_]);
  }
  void Skip() { ++pos_; }
  // Commands are read in either case (ASCII letters, as the C library's
  // own lower case of the default locale, without a library call per
  // character of every symbol drawn).
  static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
  // An optionally signed decimal number; a missing number reads as 1 (with
  // its sign, if one was given). Huge numbers are held at kFarAway.
  double Number() {
    SkipBlanks();
    double sign = 1;
    if (!AtEnd() && (text_[pos_] == '+' || text_[pos_] == '-')) sign = text_[pos_++] == '-' ? -1 : 1;
    SkipBlanks();
    double value = 0;
    bool any_digit = false;
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      value = std::min(value * 10 + (text_[pos_++] - '0'), kFarAway);
      any_digit = true;
    }
    return sign * (any_digit ? value : 1);
  }

 private:
  void SkipBlanks() {
    while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == ';')) ++pos_;
  }
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

Rgb EgaColour(int ega_index) {
  const int n = ega_index & 63;
  auto level = [n](int primary_bit, int secondary_bit) {
    return static_cast<uint8_t>(((n >> primary_bit) & 1) * 0xAA + ((n >> secondary_bit) & 1) * 0x55);
  };
  return Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

Ega::Ega() { SetMode(DisplayMode::kEga); }

void Ega::SetMode(DisplayMode mode, bool monochrome) {
  mode_ = mode;
  monochrome_ = mode == DisplayMode::kCga && monochrome;
  height_ = mode == DisplayMode::kEga ? kEgaHeight : kCgaHeight;
  pages_[0] = Page(kWidth, height_);
  pages_[1] = mode == DisplayMode::kEga ? Page(kWidth, height_) : Page();
  fill_marks_.assign(static_cast<size_t>(kWidth) * height_, 0);
  draw_page_ = visible_page_ = 0;
  palette_ = kDefaultPalette;
  text_rows_ = 25;
  row_height_ = mode == DisplayMode::kEga ? 14 : 8;
  text_fg_ = 15;
  text_bg_ = 0;
  cur_row_ = cur_col_ = 1;
  pen_angle_deg_ = 0;
  pen_cos_ = 1.0;
  pen_sin_ = 0.0;
  cur_x_ = kWidth / 2;
  cur_y_ = height_ / 2;
}

bool Ega::SetTextRows(int rows) {
  if (rows == 25) {
    row_height_ = mode_ == DisplayMode::kEga ? 14 : 8;
  } else if (rows == 43 && mode_ == DisplayMode::kEga) {
    row_height_ = 8;
  } else {
    return false;
  }
  text_rows_ = rows;
  cur_row_ = cur_col_ = 1;
  return true;
}

bool Ega::SetPages(int draw_page, int visible_page) {
  auto valid = [this](int n) { return n >= 0 && n < page_count(); };
  if (!valid(draw_page) || !valid(visible_page)) return false;
  draw_page_ = draw_page;
  visible_page_ = visible_page;
  return true;
}

void Ega::SetPalette(int attribute, int ega_colour) {
  if (attribute < 0 || attribute > 15 || ega_colour < 0 || ega_colour > 63) return;
  palette_[attribute] = ega_colour;
}

Rgb Ega::AttributeRgb(int attribute) const {
  if (monochrome_) return (attribute & 15) == 0 ? Rgb{} : Rgb{255, 255, 255};
  return EgaColour(Palette(attribute));
}

void Ega::Cls() {
  Drawing().Clear(0);
  cur_row_ = cur_col_ = 1;
  cur_x_ = kWidth / 2;
  cur_y_ = height_ / 2;
}

double Ega::ScreenAspect() const { return (4.0 / 3.0) * height_ / kWidth; }

void Ega::PSet(int x, int y, int colour) {
  Drawing().Set(x, y, static_cast<uint8_t>(colour & 15));
  SetCurrentPoint(x, y);
}

int Ega::Point(int x, int y) const {
  const Page& p = Drawing();
  return p.InBounds(x, y) ? p.At(x, y) : -1;
}

long long Ega::RasterLine(int x1, int y1, int x2, int y2, int colour, uint16_t pattern, long long phase,
                          long long first_step, long long last_step) {
  Page& page = Drawing();
  const long long dx = static_cast<long long>(x2) - x1;
  const long long dy = static_cast<long long>(y2) - y1;
  // Work in the line's own terms: a is the major axis (one pixel per step),
  // b the minor axis, which after step i has moved by k(i) = round(i m / n).
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const long long a0 = x_major ? x1 : y1;
  const long long b0 = x_major ? y1 : x1;
  const long long da = x_major ? dx : dy;
  const long long db = x_major ? dy : dx;
  const long long a_max = (x_major ? page.width() : page.height()) - 1;
  const long long b_max = (x_major ? page.height() : page.width()) - 1;
  const int sa = da < 0 ? -1 : 1;
  const int sb = db < 0 ? -1 : 1;
  const long long n = std::llabs(da);
  const long long m = std::llabs(db);

  first_step = std::max(first_step, 0LL);
  last_step = std::min(last_step, n);
  if (first_step > last_step) return 0;
  const long long covered = last_step - first_step + 1;

  // Steps whose major coordinate is on the page.
  long long i_lo = sa > 0 ? -a0 : a0 - a_max;
  long long i_hi = sa > 0 ? a_max - a0 : a0;
  // Minor offsets on the page, turned into steps: k(i) >= K from
  // i = ceil((2K - 1) n / 2m), k(i) <= K up to ceil((2K + 1) n / 2m) - 1.
  const long long k_lo = sb > 0 ? -b0 : b0 - b_max;
  const long long k_hi = sb > 0 ? b_max - b0 : b0;
  if (k_hi < 0 || k_lo > m || k_lo > k_hi) return covered;
  if (k_lo > 0) i_lo = std::max(i_lo, CeilDiv(Wide(2 * k_lo - 1) * n, Wide(2) * m));
  if (k_hi < m) i_hi = std::min(i_hi, CeilDiv(Wide(2 * k_hi + 1) * n, Wide(2) * m) - 1);
  i_lo = std::max(i_lo, first_step);
  i_hi = std::min(i_hi, last_step);
  if (i_lo > i_hi) return covered;

  const uint8_t c = static_cast<uint8_t>(colour & 15);
  std::vector<uint8_t>& pixels = page.pixels();
  if (m == 0) {
    // Horizontal, vertical or a single point: the minor coordinate stays on
    // b0 (on the page, as the clipping above found), so the steps are one
    // run of pixels a fixed distance apart.
    const long long step = sa * (x_major ? 1LL : page.width());
    const long long first = x_major ? b0 * page.width() + a0 + sa * i_lo : (a0 + sa * i_lo) * page.width() + b0;
    WriteRun(pixels, first, step, i_hi - i_lo + 1, c, pattern, phase + i_lo - first_step);
    return covered;
  }
  const long long two_n = 2 * std::max(n, 1LL);
  const Wide start = Wide(2) * i_lo * m + n;
  long long k = static_cast<long long>(start / two_n);
  long long rem = static_cast<long long>(start % two_n);
  for (long long i = i_lo; i <= i_hi; ++i) {
    const long long bit = (phase + i - first_step) & 15;
    if (pattern == 0xFFFF || (pattern >> (15 - bit)) & 1) {
      const long long a = a0 + sa * i;
      const long long b = b0 + sb * k;
      const long long x = x_major ? a : b;
      const long long y = x_major ? b : a;
      if (x >= 0 && y >= 0 && x < page.width() && y < page.height()) pixels[y * page.width() + x] = c;
    }
    rem += 2 * m;
    if (rem >= two_n) {
      rem -= two_n;
      ++k;
    }
  }
  return covered;
}

void Ega::Line(int x1, int y1, int x2, int y2, int colour, uint16_t pattern) {
  RasterLine(x1, y1, x2, y2, colour, pattern, 0, 0, LLONG_MAX);
  SetCurrentPoint(x2, y2);
}

void Ega::Box(int x1, int y1, int x2, int y2, int colour, uint16_t pattern) {
  if (x1 == x2 || y1 == y2) {
    RasterLine(x1, y1, x2, y2, colour, pattern, 0, 0, LLONG_MAX);
  } else {
    // Each side after the first leaves out the corner the previous one drew.
    long long phase = RasterLine(x1, y1, x2, y1, colour, pattern, 0, 0, LLONG_MAX);
    phase += RasterLine(x2, y1, x2, y2, colour, pattern, phase, 1, LLONG_MAX);
    phase += RasterLine(x2, y2, x1, y2, colour, pattern, phase, 1, LLONG_MAX);
    RasterLine(x1, y2, x1, y1, colour, pattern, phase, 1, std::llabs(static_cast<long long>(y2) - y1) - 1);
  }
  SetCurrentPoint(x2, y2);
}

void Ega::FilledBox(int x1, int y1, int x2, int y2, int colour) {
  SetCurrentPoint(x2, y2);
  Page& page = Drawing();
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), page.width() - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), page.height() - 1);
  if (left > right || top > bottom) return;
  auto row = page.pixels().begin();
  for (int y = top; y <= bottom; ++y)
    std::fill(row + y * page.width() + left, row + y * page.width() + right + 1,
              static_cast<uint8_t>(colour & 15));
}

namespace {

// Symbols draw the same few small circles over and over; their outlines are
// worked out once. Radii up to this many pixels are kept, a few of them.
constexpr double kKeptOutlineRadius = 32;
constexpr std::size_t kKeptOutlines = 32;

// Calls `point` for every outline point of the ellipse around (0, 0) whose
// column offset lies in x_from..x_to (of the columns right of the centre
// for side 1, left for side -1) or whose row offset lies in y_from..y_to,
// in the order the ellipse is drawn. `clip` gives those ranges per side.
template <typename Clip, typename Point>
void TraceEllipse(double rx, double ry, Clip clip, Point point) {
  const double ax = std::max(rx, 1e-9);
  const double ay = std::max(ry, 1e-9);
  // One quarter is traced in two parts: by column where the outline is
  // flatter than 45 degrees, by row where it is steeper; the parts meet at
  // the 45 degree point with a pixel of overlap so the outline has no gap.
  const double diagonal = std::hypot(rx, ry);
  const long long column_end =
      std::min(static_cast<long long>(std::ceil(rx * rx / diagonal)), std::llround(rx));
  const long long row_end = std::min(static_cast<long long>(std::ceil(ry * ry / diagonal)), std::llround(ry));
  auto height_at = [&](long long x) {
    const double u = x / ax;
    return std::llround(ry * std::sqrt(std::max(0.0, 1.0 - u * u)));
  };
  auto width_at = [&](long long y) {
    const double v = y / ay;
    return std::llround(rx * std::sqrt(std::max(0.0, 1.0 - v * v)));
  };
  for (int side : {1, -1}) {
    const auto [x_from, x_to, y_from, y_to] = clip(side, column_end, row_end);
    for (long long x = x_from; x <= x_to; ++x) {
      const long long h = height_at(x);
      point(side * x, -h);
      point(side * x, h);
    }
    for (long long y = y_from; y <= y_to; ++y) {
      const long long w = width_at(y);
      point(-w, side * y);
      point(w, side * y);
    }
  }
}

struct Ranges {
  long long x_from, x_to, y_from, y_to;
};

}  // namespace

const Ega::Outline& Ega::SmallOutline(double rx, double ry) {
  for (const Outline& outline : outlines_)
    if (outline.rx == rx && outline.ry == ry) return outline;
  if (outlines_.size() >= kKeptOutlines) outlines_.clear();
  Outline outline{rx, ry, {}};
  TraceEllipse(
      rx, ry,
      [](int, long long column_end, long long row_end) {
        return Ranges{0, column_end, 0, row_end};
      },
      [&](long long dx, long long dy) {
        outline.points.emplace_back(static_cast<int>(dx), static_cast<int>(dy));
      });
  outlines_.push_back(std::move(outline));
  return outlines_.back();
}

void Ega::PlotEllipse(int cx, int cy, double rx, double ry, int colour, bool arc, double start, double end) {
  Page& page = Drawing();
  const uint8_t c = static_cast<uint8_t>(colour & 15);
  // Angles are those of the ellipse's parameter (x = rx cos t, y = ry sin t).
  const double ax = std::max(rx, 1e-9);
  const double ay = std::max(ry, 1e-9);
  auto plot = [&](long long dx, long long dy_down) {
    const long long x = cx + dx;
    const long long y = cy + dy_down;
    if (x < 0 || y < 0 || x >= page.width() || y >= page.height()) return;
    if (arc && !AngleInArc(NormalAngle(std::atan2(-dy_down / ay, dx / ax)), start, end)) return;
    page.pixels()[y * page.width() + x] = c;
  };
  // A small whole outline is drawn from its points, each clipped to the
  // page: the same pixels as the traced outline, whose clipping only leaves
  // out points off the page.
  if (!arc && rx <= kKeptOutlineRadius && ry <= kKeptOutlineRadius) {
    for (const auto& [dx, dy] : SmallOutline(rx, ry).points) plot(dx, dy);
    return;
  }
  // Each part runs only over the columns or rows on the page.
  TraceEllipse(
      rx, ry,
      [&](int side, long long column_end, long long row_end) {
        return Ranges{std::max(0LL, side > 0 ? -static_cast<long long>(cx) : cx - (page.width() - 1LL)),
                      std::min(column_end, side > 0 ? page.width() - 1LL - cx : static_cast<long long>(cx)),
                      std::max(0LL, side > 0 ? -static_cast<long long>(cy) : cy - (page.height() - 1LL)),
                      std::min(row_end, side > 0 ? page.height() - 1LL - cy : static_cast<long long>(cy))};
      },
      plot);
}

void Ega::Circle(int x, int y, double r, int colour, double start_rad, double end_rad, double aspect,
                 bool arc) {
  SetCurrentPoint(x, y);
  if (!(r >= 0)) return;
  r = std::min(r, kFarAway);
  if (!(aspect > 0)) aspect = ScreenAspect();
  const double rx = aspect > 1 ? r / aspect : r;
  const double ry = aspect < 1 ? r * aspect : r;
  const double start = NormalAngle(std::fabs(start_rad));
  const double end = NormalAngle(std::fabs(end_rad));
  if (rx < 0.5 && ry < 0.5) {
    Drawing().Set(x, y, static_cast<uint8_t>(colour & 15));
  } else {
    PlotEllipse(x, y, rx, ry, colour, arc, start, end);
  }
  if (arc) {
    for (double a : {start_rad, end_rad}) {
      if (a >= 0) continue;
      const double t = std::fabs(a);
      RasterLine(x, y, static_cast<int>(std::lround(ClampFar(x + rx * std::cos(t)))),
                 static_cast<int>(std::lround(ClampFar(y - ry * std::sin(t)))), colour, 0xFFFF, 0, 0,
                 LLONG_MAX);
    }
  }
}

bool Ega::PaintInside(int index, uint8_t border, bool marking) const {
  return Drawing().pixels()[index] != border && !(marking && fill_marks_[index]);
}

void Ega::Paint(int x, int y, int fill_colour, int border_colour) {
  SetCurrentPoint(x, y);
  Page& page = Drawing();
  const uint8_t fill = static_cast<uint8_t>(fill_colour & 15);
  const uint8_t border = static_cast<uint8_t>(border_colour & 15);
  if (!page.InBounds(x, y) || page.At(x, y) == border) return;
  // When the fill colour is the border colour, filled pixels stop the fill
  // by themselves; otherwise they are marked so that pixels already of the
  // fill colour inside the area are still crossed.
  const bool marking = fill != border;
  const int width = page.width();
  std::vector<uint8_t>& pixels = page.pixels();
  fill_seeds_.clear();
  fill_spans_.clear();
  fill_seeds_.push_back({x, y});
  while (!fill_seeds_.empty()) {
    const Seed seed = fill_seeds_.back();
    fill_seeds_.pop_back();
    const int row = seed.y * width;
    if (!PaintInside(row + seed.x, border, marking)) continue;
    int left = seed.x;
    int right = seed.x;
    while (left > 0 && PaintInside(row + left - 1, border, marking)) --left;
    while (right < width - 1 && PaintInside(row + right + 1, border, marking)) ++right;
    std::fill(pixels.begin() + row + left, pixels.begin() + row + right + 1, fill);
    if (marking) {
      std::fill(fill_marks_.begin() + row + left, fill_marks_.begin() + row + right + 1, 1);
      fill_spans_.push_back({seed.y, left, right});
    }
    // One seed for each run of unfilled pixels above and below the span.
    for (int next_y : {seed.y - 1, seed.y + 1}) {
      if (next_y < 0 || next_y >= page.height()) continue;
      bool in_run = false;
      for (int sx = left; sx <= right; ++sx) {
        const bool inside = PaintInside(next_y * width + sx, border, marking);
        if (inside && !in_run) fill_seeds_.push_back({sx, next_y});
        in_run = inside;
      }
    }
  }
  for (const Span& span : fill_spans_)
    std::fill(fill_marks_.begin() + span.y * width + span.left,
              fill_marks_.begin() + span.y * width + span.right + 1, 0);
}

void Ega::Draw(std::string_view commands, int default_colour) {
  PenReader pen(commands);
  double px = cur_x_;
  double py = cur_y_;
  int colour = default_colour & 15;
  bool move_only = false;
  bool return_after = false;

  auto move_to = [&](double nx, double ny) {
    nx = ClampFar(nx);
    ny = ClampFar(ny);
    if (!move_only)
      RasterLine(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)),
                 static_cast<int>(std::lround(nx)), static_cast<int>(std::lround(ny)), colour, 0xFFFF, 0, 0,
                 LLONG_MAX);
    if (!return_after) {
      px = nx;
      py = ny;
    }
    move_only = return_after = false;
  };
  // Offsets are turned by the pen angle, counter-clockwise on the screen
  // (whose y axis points down).
  auto move_by = [&](double dx, double dy) {
    move_to(px + dx * pen_cos_ + dy * pen_sin_, py - dx * pen_sin_ + dy * pen_cos_);
  };

  while (!pen.AtEnd()) {
    const char c = pen.Next();
    switch (c) {
      case 'b':
        move_only = true;
        break;
      case 'n':
        return_after = true;
        break;
      case 'u':
      case 'd':
      case 'l':
      case 'r':
      case 'e':
      case 'f':
      case 'g':
      case 'h': {
        const double count = pen.Number();
        const int dx = (c == 'r' || c == 'e' || c == 'f') ? 1 : (c == 'l' || c == 'g' || c == 'h') ? -1 : 0;
        const int dy = (c == 'd' || c == 'f' || c == 'g') ? 1 : (c == 'u' || c == 'e' || c == 'h') ? -1 : 0;
        move_by(dx * count, dy * count);
        break;
      }
      case 'm': {
        const char first = pen.Peek();
        const bool relative = first == '+' || first == '-';
        const double mx = pen.Number();
        if (pen.Peek() != ',') {  // no y part: the move and its prefixes are dropped
          move_only = return_after = false;
          break;
        }
        pen.Skip();
        const double my = pen.Number();
        if (relative) {
          move_by(mx, my);
        } else {
          move_to(mx, my);
        }
        break;
      }
      case 'c':
        colour = static_cast<int>(pen.Number()) & 15;
        break;
      case 't': {
        if (pen.Peek() != 'a') break;
        pen.Skip();
        const double angle = pen.Number();
        if (angle < -360 || angle > 360) break;
        pen_angle_deg_ = static_cast<int>(angle);
        // Quarter turns exactly, so that turned pictures keep their pixels.
        static constexpr double kQuarterCos[4] = {1, 0, -1, 0};
        static constexpr double kQuarterSin[4] = {0, 1, 0, -1};
        if (pen_angle_deg_ % 90 == 0) {
          const int q = ((pen_angle_deg_ / 90) % 4 + 4) % 4;
          pen_cos_ = kQuarterCos[q];
          pen_sin_ = kQuarterSin[q];
        } else {
          const double rad = pen_angle_deg_ * std::numbers::pi / 180.0;
          pen_cos_ = std::cos(rad);
          pen_sin_ = std::sin(rad);
        }
        break;
      }
      default:
        break;  // blanks, ';' and anything unknown
    }
  }
  SetCurrentPoint(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)));
}

void Ega::SetTextColour(int foreground, int background) {
  text_fg_ = foreground & 15;
  text_bg_ = background & 15;
}

void Ega::Locate(int row, int column) {
  cur_row_ = row;
  cur_col_ = column;
}

void Ega::DrawGlyphs(int row, int column, std::string_view text) {
  if (row < 1 || row > text_rows_) return;
  // Only the cells of columns 1..80 are drawn.
  if (column < 1) {
    const std::size_t outside = static_cast<std::size_t>(1 - column);
    if (outside >= text.size()) return;
    text.remove_prefix(outside);
    column = 1;
  }
  text = text.substr(0, static_cast<std::size_t>(std::max(0, kColumns - column + 1)));
  // Every cell of the text grid lies on the page (25 x 14, 43 x 8 and
  // 25 x 8 rows all fit), so the cells are written directly.
  uint8_t* cell = Drawing().pixels().data() + (row - 1) * row_height_ * kWidth + (column - 1) * 8;
  const uint8_t fg = static_cast<uint8_t>(text_fg_);
  const uint8_t bg = static_cast<uint8_t>(text_bg_);
  if (row_height_ == 14) {
    WriteGlyphRun<14>(kFont8x14, text, fg, bg, cell);
  } else {
    WriteGlyphRun<8>(kFont8x8, text, fg, bg, cell);
  }
}

void Ega::Print(std::string_view text) {
  while (!text.empty()) {
    if (cur_col_ > kColumns) {
      cur_col_ = 1;
      ++cur_row_;
    }
    // The characters up to column 80 go on this row.
    const std::size_t run = std::min(text.size(), static_cast<std::size_t>(kColumns - cur_col_ + 1));
    DrawGlyphs(cur_row_, cur_col_, text.substr(0, run));
    cur_col_ += static_cast<int>(run);
    text.remove_prefix(run);
  }
}

void Ega::PrintLine(std::string_view text) {
  Print(text);
  ++cur_row_;
  cur_col_ = 1;
}

}  // namespace zolt::platform

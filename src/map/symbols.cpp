// The symbol pictures, the glyph strings, the symbol menus, the
// just-one-symbol banner and the symbol order page; see symbols.h.
//
// Design: a picture is a short list of primitives (circles, arcs, boxes,
// lines, dots, fills) at pixel offsets from the symbol point, and pen
// strings that continue from the current point the previous primitive left.
// Offsets are never scaled by the vertical screen factor, so a symbol has
// the same pixel size in every mode.
//
// Fills are flood fills bounded by the border colour, but each one is held
// to a window around its shape: a fill that reaches the edge of its window
// has escaped through a gap in its outline (or a shape cut open by other
// drawing) and is taken back, so a fill never paints the map around a
// symbol and its cost never depends on the size of the screen.
#include "map/symbols.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "base/state.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::map {
namespace {

using platform::host;

using namespace platform::colour;

// Half the side of the window a symbol's fills are held to: larger than the
// largest filled shape of any symbol.
constexpr int kSymbolFillReach = 64;

constexpr int kPlusCross = 10;
constexpr int kDiagonalCross = 21;

// The nearest pixel; far-off and undefined coordinates are held a long way
// off the page, where every primitive clips them cheaply.
int Round(double v) {
  constexpr double kFar = 1e6;
  if (!(v > -kFar)) return -static_cast<int>(kFar);
  if (v > kFar) return static_cast<int>(kFar);
  return static_cast<int>(base::RoundHalfAway(v));
}

// Working storage of the bounded fill, kept between fills so that a fill
// allocates nothing once the largest window has been seen.
struct FillScratch {
  struct Span {
    int y, left, right;
  };
  std::vector<uint8_t> marks;  // window-sized, zero between fills
  std::vector<std::pair<int, int>> seeds;
  std::vector<Span> spans;
  std::vector<uint8_t> saved;  // the pixels the spans covered, in span order
};

FillScratch& Scratch() {
  static FillScratch scratch;
  return scratch;
}

// ---- Drawing at offsets from the symbol point ----

class SymbolPen {
 public:
  SymbolPen(int x, int y, int colour) : x_(x), y_(y), colour_(colour) {}

  int colour() const { return colour_; }
  void set_colour(int colour) { colour_ = colour; }

  void Circle(double r, int dx = 0, int dy = 0, int colour = -1, double aspect = 0) {
    Ega().Circle(x_ + dx, y_ + dy, r, Pick(colour), 0, 0, aspect, false);
  }
  void Arc(double r, int dx, int dy, double from_rad, double to_rad, int colour = -1, double aspect = 0) {
    Ega().Circle(x_ + dx, y_ + dy, r, Pick(colour), from_rad, to_rad, aspect, true);
  }
  void Box(int dx1, int dy1, int dx2, int dy2, int colour = -1) {
    Ega().Box(x_ + dx1, y_ + dy1, x_ + dx2, y_ + dy2, Pick(colour));
  }
  void FilledBox(int dx1, int dy1, int dx2, int dy2, int colour = -1) {
    Ega().FilledBox(x_ + dx1, y_ + dy1, x_ + dx2, y_ + dy2, Pick(colour));
  }
  void Line(int dx1, int dy1, int dx2, int dy2, int colour = -1) {
    Ega().Line(x_ + dx1, y_ + dy1, x_ + dx2, y_ + dy2, Pick(colour));
  }
  void Dot(int dx = 0, int dy = 0, int colour = -1) { Ega().PSet(x_ + dx, y_ + dy, Pick(colour)); }
  void Fill(int dx, int dy, int colour = -1, int border = -1) {
    const int fill = Pick(colour);
    FillWithin(x_ + dx, y_ + dy, fill, border < 0 ? fill : border, x_ - kSymbolFillReach,
               y_ - kSymbolFillReach, x_ + kSymbolFillReach, y_ + kSymbolFillReach);
  }
  // A pen string from the current point.
  void Draw(std::string_view commands) { Ega().Draw(commands, colour_); }
  void Glyph(int index) { Draw(station.glyph_table[index]); }
  void MoveTo(int dx, int dy) { Ega().SetCurrentPoint(x_ + dx, y_ + dy); }

 private:
  static platform::Ega& Ega() { return host().ega; }
  int Pick(int colour) const { return colour < 0 ? colour_ : colour; }

  int x_, y_, colour_;
};

// The colour of range boxes and circles: the symbol colour on a white
// foreground, red otherwise.
int RangeColour(int colour) { return station.text_foreground == kWhite ? colour : kRed; }

bool IsOneOf(char symbol, std::string_view set) { return set.find(symbol) != std::string_view::npos; }

// "TA" and the turn for an aircraft's course: clockwise with the course; no
// turn for a course outside 0..360.
std::string RotationPrefix(float course) {
  float t = -course;
  if (t > 0 || t < -360) t = 0;
  return "TA" + base::Str(t);
}

// ---- Letter and digit symbols ----

void DrawLetterSymbol(SymbolPen& pen, char symbol) {
  pen.Circle(5, 0, 0, -1, 0.75 / VerticalFactor());
  pen.Fill(0, -1);
  const int glyph = symbol - 54;
  pen.MoveTo(1, 0);
  pen.Glyph(glyph);
  pen.MoveTo(0, 0);
  pen.Glyph(glyph);
}

void DrawDigitSymbol(SymbolPen& pen, char symbol) {
  pen.FilledBox(-4, -4, 5, 3);
  pen.Fill(0, -1);
  const int glyph = symbol - '0';
  pen.MoveTo(1, 0);
  pen.Glyph(glyph);
  pen.MoveTo(0, 0);
  pen.Glyph(glyph);
}

// ---- The table entries ----

// "l": the area object. The colour code carries the area type (units) and
// the colour (tens); (cx, cy) is the screen point of the area's corner.
void DrawArea(float x, float y, float cx, float cy, int code) {
  auto& ega = host().ega;
  const int type = code % 10;
  const int colour = (code - type) / 10;
  const int ix = Round(x), iy = Round(y), icx = Round(cx), icy = Round(cy);
  // Fills are held to the area's own outline, a little enlarged.
  const int mirror_x = Round(2 * cx - x);
  const int left = std::min({ix, icx, mirror_x}) - 2, right = std::max({ix, icx, mirror_x}) + 2;
  const int top = std::min(iy, icy) - 2, bottom = std::max(iy, icy) + 2;
  switch (type) {
    case 0:
    case 5: {
      const float r = cx - x;
      ega.Circle(ix, iy, r, colour);
      if (type == 5) {
        const int reach = base::TruncatedInt(std::ceil(std::fabs(r))) + 2;
        FillWithin(ix, iy, colour, colour, ix - reach, iy - reach, ix + reach, iy + reach);
      }
      break;
    }
    case 1:
    case 3:
    case 6:
    case 8:
      ega.Line(icx, icy, ix, iy, colour);
      if (type == 3 || type == 8) {
        ega.Line(icx, icy, mirror_x, iy, colour);
        ega.Line(mirror_x, iy, ix, iy, colour);
      }
      if (type == 8) FillWithin(icx, Round(y - (y - cy) / 2), colour, colour, left, top, right, bottom);
      break;
    case 4:
      ega.Box(icx, icy, ix, iy, colour);
      break;
    case 9:
      ega.FilledBox(icx, icy, ix, iy, colour);
      break;
    default:  // types 2 and 7 draw nothing more
      break;
  }
}

// "=" ">" "b" "v" "f" "j" "a" "k" "P": the road and rail vehicles.
void DrawVehicle(SymbolPen& pen, char symbol) {
  pen.Circle(1, -4, 3);
  pen.Circle(1, 4, 3);
  if (symbol == 'b') {
    pen.Draw("u6l2r2d2l9h1r2fg3r5e3");
    return;
  }
  pen.FilledBox(-7, 0, 7, 2);
  if (symbol == '>' || symbol == 'P') pen.Draw("m-12,-3e2r3d3u3r3f3");
  if (symbol == 'P') pen.Draw("c9l12dr12dl12");
  if (symbol == 'v' || symbol == 'a') pen.Draw("m-14,-2u3rd3u3r4d3u3r4d3u3r2f3");
  if (symbol == '=') pen.Draw("m-14,-3u3l2r6d3r6u3r2d3");
  if (symbol == 'j') pen.Draw("m-14,-3u3r5f3");
  if (symbol == 'k' || symbol == 'f') {
    pen.Draw("ru4r2f2d2l4u2");
    pen.Circle(1, 10, 3);
  }
  if (symbol == 'f') pen.Draw("c12bm-4,-4l13dr13dl13");
  if (symbol == 'a') pen.Draw("c12bll11dr11");
}

void DrawAircraft(SymbolPen& pen, char symbol, float course) {
  if (symbol == '\'') pen.Draw(RotationPrefix(course) + "bgd5l2dr6ul2u5r6uh2l4u3hgd3l4g2dr6");
  if (symbol == '^') pen.Draw(RotationPrefix(course) + "bg2d5g2m+4,-2m+4,2h2u5f4u3h5u2h1g1d2g5d3e4");
  if (symbol == 'Z') pen.Draw("bdl2u4r4d4l2");
  pen.Fill(0, -1);
  pen.Draw("TA0");
}

void DrawBalloon(SymbolPen& pen) {
  pen.Circle(8, 0, -8);
  pen.FilledBox(-3, 0, 3, 3);
  pen.Fill(0, -10);
  pen.Circle(7, 0, -8, kBlack, 2);
}

void DrawHelicopter(SymbolPen& pen) {
  pen.Circle(5, 5, -3);
  pen.FilledBox(0, 0, 10, 1);
  pen.Draw("l10u2m-9,-2l2ng2ne2nh2nf2r2m+9,-2u4l10r22");
}

void DrawBoat(SymbolPen& pen, char symbol) {
  pen.Draw("l6d2r13e2l8");
  pen.Fill(0, 1);
  if (symbol == 'Y') pen.Draw("r3u11m-8,8r13m-4,-4");
  if (symbol == 's') pen.Draw("l4u4r8f3h6");
}

void DrawIsland(SymbolPen& pen) {
  if (!(station.view_range > 8)) return;
  pen.Circle(15, 0, 0, -1, 0.3);
  pen.Draw("r4m+3,-4u10f5m-2,-4m+5,+3m-6,-2m+5,-2m-5,+2e3m-5,+3g7");
  pen.Draw("m+3,-6m-4,1m+5,-2h4m+6,+2d11m-2,+2lh6g7r7u7");
  pen.Fill(-5, -2);
}

// Grave accent, "p", "T", "(": the clouds, with the thunderstorm's bolt.
void DrawCloud(SymbolPen& pen, char symbol) {
  pen.Arc(10, 2, -2, 0, 3.1);
  pen.Arc(11, 20, 0, 0, 2.5);
  pen.Arc(9, -15, 0, 0, 3.3);
  pen.Arc(12, 5, -10, 0, 2.7);
  pen.Arc(7, -8, -8, 0.4, 3.4);
  pen.Line(-26, 2, 11, 2);
  pen.Line(-8, 0, 30, 0);
  if (symbol == 'T') {
    pen.Draw("c15l25u4g12m+10,-21f6m+12,-21m+8,4m-21,25");
    pen.Fill(6, -5, -1, kWhite);
  }
}

void DrawTornado(SymbolPen& pen) {
  pen.Circle(2, 2, -2);
  pen.Circle(3, 5, -4);
  pen.Circle(5, 8, -7);
  pen.Circle(8, 10, -11);
  pen.Circle(11, 13, -16);
  pen.Circle(14, 15, -22);
}

void DrawFire(SymbolPen& pen) {
  pen.FilledBox(-12, -2, 12, 0, kLightRed);
  pen.FilledBox(-1, -16, 3, 0, kBrown);
  pen.Circle(5, -6, -5, kBrown);
  pen.Fill(-6, -5, kBrown);
  pen.Circle(4, 6, -4, kBrown);
  pen.Fill(6, -5, kBrown);
  pen.Circle(6, 0, -5, kRed);
  pen.Fill(0, -5, kRed);
  pen.Arc(19, -12, -13, 5.5, 1, kYellow);
  pen.Arc(17, 12, -13, 2.2, 4, kYellow);
  pen.Arc(15, -16, -10, 5.5, 1, kYellow);
  pen.Arc(16, 5, -12, 2.2, 4, kYellow);
  pen.Arc(11, 16, -10, 2.2, 4, kYellow);
  pen.Arc(12, -1, -12, 5.5, 1, kYellow);
}

void DrawSatellite(SymbolPen& pen) {
  pen.Circle(9, 0, 0, -1, 0.3);
  pen.Circle(5, 0, 0, -1, 0.3);
  pen.Line(10, -6, -12, 5);
  pen.Line(-10, -6, 12, 5);
}

void DrawSunny(SymbolPen& pen) {
  pen.Circle(11, 0, 0, kYellow);
  pen.Line(-16, -12, -11, -7, kYellow);
  pen.Line(16, -12, 11, -7, kYellow);
  pen.Line(0, -16, 0, -10, kYellow);
}

void DrawPennants(SymbolPen& pen, char symbol) {
  pen.Draw("c12bm+5,+10m-10,-22r12g7");
  pen.Fill(0, -9, kLightRed);
  if (symbol == 'g') {
    pen.Draw("c12d5r11g7");
    pen.Fill(3, -1, kLightRed);
  }
}

void DrawSnow(SymbolPen& pen) {
  const std::string flake = station.glyph_table[kPlusCross] + station.glyph_table[kDiagonalCross];
  for (int d : {-20, -8, 4, 16}) {
    pen.Dot(d, 0);
    pen.Draw(flake);
  }
}

void DrawFog(SymbolPen& pen) {
  for (int a = -20; a <= 40; a += 5)
    for (int b = -15; b <= 5; b += 5) pen.Dot(a, b);
}

void DrawQuake(SymbolPen& pen) {
  for (double r = 1; r <= 42; r *= 1.7) pen.Circle(r);
}

void DrawBus(SymbolPen& pen, char symbol) {
  pen.Circle(1, -8, 3);
  pen.Circle(1, 8, 3);
  pen.FilledBox(-11, -1, 11, 2);
  pen.Draw("l22u6r4d3u3r4d3u3r4d3u3r4d3u3r3f3");
  if (symbol == 'R') {
    pen.FilledBox(-3, -4, 7, -1);
    pen.FilledBox(1, -3, 2, 1, 2);
  }
}

// "m": the mile post frames the text cell its number is written in.
void DrawMilePost(SymbolPen& pen, float x, float y) {
  if (!(station.view_range < 32)) return;
  auto& ega = host().ega;
  const int cell_x = 8 * Round(base::Int((x + 4) / 8));
  const int cell_y = 14 * Round(base::Int((y + 7) / 14));
  ega.SetCurrentPoint(cell_x, cell_y);
  ega.PSet(cell_x, cell_y, pen.colour());
  pen.Draw("l2u16r20d16l19");
}

void DrawTableEntry(SymbolPen& pen, char symbol, float course, float x, float y) {
  switch (symbol) {
    case '_':
    case 'W':
      pen.Circle(6);
      pen.Fill(0, -1);
      break;
    case '=':
    case '>':
    case 'b':
    case 'v':
    case 'f':
    case 'j':
    case 'a':
    case 'k':
    case 'P':
      DrawVehicle(pen, symbol);
      break;
    case ']':
    case '[':
      pen.Draw("bd4l5u8r10d8l5bu4");
      break;
    case '&':
    case '}':
    case 'x':
      pen.Draw("bd5h5e5f5g5bu5");
      if (symbol == '}') pen.Glyph(kPlusCross);
      break;
    case ';':
      pen.Draw("l5m+5,-10m+5,10lm-4,-9m-4,+9");
      break;
    case '#':
      pen.Draw("dg3lu3h3r3e3rf3r3g3d3lh4");
      pen.Fill(0, -1);
      break;
    case '\'':
    case '^':
    case 'Z':
      DrawAircraft(pen, symbol, course);
      break;
    case 'O':
      DrawBalloon(pen);
      break;
    case 'X':
      DrawHelicopter(pen);
      break;
    case 'Y':
    case 's':
      DrawBoat(pen, symbol);
      break;
    case 'o':
      pen.Circle(4);
      break;
    case ')':
      pen.Arc(4, 0, 0, 0, 3.2);
      break;
    case 'u':
      pen.Arc(4, 0, 0, 3.2, 0);
      break;
    case 'i':
      DrawIsland(pen);
      break;
    case '!':
      pen.FilledBox(-5, -3, -3, 3);
      pen.FilledBox(-1, -3, 1, 3);
      pen.FilledBox(3, -3, 5, 3);
      break;
    case ',':
      pen.FilledBox(-5, 1, 3, 3);
      pen.FilledBox(0, -3, 3, 3);
      break;
    case '+':
      pen.FilledBox(-2, -3, 2, 3);
      pen.FilledBox(-5, -1, 5, 1);
      break;
    case '-':
      pen.Draw("br3d4l8u5g2e6f6h2u9d2ng1f1");
      pen.Fill(0, -1);
      break;
    case 'y':
      pen.Draw("be3d4l8u5g2e6f6h2u7r4l7g1e2bd2bre2bd2bre2");
      pen.Fill(0, -1);
      break;
    case '`':
    case 'p':
    case 'T':
    case '(':
      DrawCloud(pen, symbol);
      break;
    case 't':
      DrawTornado(pen);
      break;
    case ':':
      DrawFire(pen);
      break;
    case 'S':
      DrawSatellite(pen);
      break;
    case '\\':
      pen.Draw("bd4l7e7f7l7");
      break;
    case '%':
      pen.Circle(3, 0, -2);
      pen.Circle(3, -3, 2);
      pen.Circle(3, 3, 2);
      break;
    case 'z':
      for (int d : {-5, -2, 1}) pen.FilledBox(-4, d, 4, d + 1);
      break;
    case 'w':
      for (int d : {-10, 0, 10}) pen.Arc(5, d, 0, 3.1, 0);
      for (int d : {-15, -5, 5, 15}) pen.Arc(5, d, 5, 3.1, 0);
      break;
    case '$':
      DrawSunny(pen);
      break;
    case '<':
    case 'g':
      DrawPennants(pen, symbol);
      break;
    case '*':
    case 'e':
      DrawSnow(pen);
      break;
    case '{':
      DrawFog(pen);
      break;
    case 'Q':
      DrawQuake(pen);
      break;
    case 'r':
      pen.Draw("m-3,-12m+3,-12rm+3,+12l5r5m-3,+12u24d24r3d3l6u3r3");
      break;
    case 'U':
    case 'R':
      DrawBus(pen, symbol);
      break;
    case 'M':
      pen.Draw("bg4u8f5e5d8lu6g4h4d6");
      break;
    case 'n':
      pen.Draw("bdl3e4f4l4");
      break;
    case 'm':
      DrawMilePost(pen, x, y);
      break;
    case 'd':
    case 'K':
      pen.Draw("lu6l4d6l3u7m+9,-4m+9,4d7l3u6l4d6l");
      if (symbol == 'K') pen.Draw("l16u7r30d7l16r10u16f3dh3");
      break;
    case 'h':
      pen.Draw("l15u6r6u9r2d9r6u4r16d4l16r16d6l7u4l4d4l5");
      break;
    case 'V':
      pen.Draw("bd3l4d3r8u3l8h5e4f2ng4r6e2f4g2nh4g3");
      break;
    default:  // no entry: the dot alone
      break;
  }
}

// ---- The additions after the table ----

void DrawAdditions(SymbolPen& pen, char symbol) {
  if (symbol == '@') {
    pen.Arc(14, -5, 0, 0, 2.1, kYellow);
    pen.Arc(14, 4, -3, 4.2, 6.2, kYellow);
    pen.Arc(14, 4, 3, 2.1, 4.2, kYellow);
  }
  if (symbol == '$' || symbol == 'p') {
    pen.Arc(11, 0, 0, 3.1, 0, kYellow);
    pen.Line(-22, 0, -14, 0, kYellow);
    pen.Line(14, 0, 22, 0, kYellow);
    pen.Line(-16, 12, -11, 7, kYellow);
    pen.Line(16, 12, 11, 7, kYellow);
    pen.Line(0, 16, 0, 10, kYellow);
  }
  if (IsOneOf(symbol, "\"eT")) {
    for (int d = -24; d <= 24; d += 8) pen.Line(d, 6, d + 4, 10);
  }
  if (symbol == '/' || symbol == '@') {
    pen.Circle(3);
    pen.Fill(0, -1);
  }
  if (symbol == '.' || symbol == ']') pen.Glyph(kDiagonalCross);
  if (IsOneOf(symbol, "[&\\")) pen.Fill(0, -1);
  const float range = station.view_range;
  if (symbol == 'c' && range > 256) {
    const float r = 32768 / range;
    pen.Circle(r, Round(0.6 * r), Round(-0.2 * r), RangeColour(pen.colour()));
  }
  if (symbol == 'q' && range > 64) {
    const float s = 8192 / range;
    pen.Box(Round(-2 * s), Round(-0.6 * s), Round(s), Round(0.55 * s), RangeColour(pen.colour()));
  }
  if (symbol == '?' && range > 4) {
    const float s = 512 / range;
    pen.Box(Round(-s), Round(-0.6 * s), Round(s), Round(0.55 * s), RangeColour(pen.colour()));
  }
}

// ---- Symbol menus ----

struct SymbolChoice {
  std::string_view text;
  std::string_view keys;
  std::string_view symbols;
};

constexpr SymbolChoice kFirstMenu = {"SYMBOLS:  DF, Fire, Latest, Mobiles, Objects, Packet, Special, WX",
                                     "DFLMOPSW", "\\:L....W"};
constexpr SymbolChoice kSpecialMenu = {
    "SPECIAL:  Ant, FireDept, Hospital, Milepost, QTH, School, VorTac, YagiQTH", "AFHMQSVY", "rdhm-KVy"};
constexpr SymbolChoice kObjectMenu = {
    "OBJECTs: 0-9, Area, Bars, Circle, Dot, Hump, IOTA, J, Kross, Quake, U, X, Z", "0123456789ABCDHIJKQUXZ",
    "0123456789l!o/)i,+Qu.z"};
constexpr SymbolChoice kMobileMenu = {"MOBILES:  Air Balloon Helo biKe Orbiting Pwrboat Rail Sail Vehicls...",
                                      "ABHKOPRSV", "'OXbSs=Y."};
constexpr SymbolChoice kVehicleMenu = {
    "VEHICLES:  Amblnce, Bus, Car, Firetrk, Jeep, LETTERS..., RV, Truck, Van", "ABCFJLRTV", "aU>fj.Rkv"};
constexpr SymbolChoice kLetterMenu = {"SELECT VEHICLE LETTER between A - J", "ABCDEFGHIJ", "ABCDEFGHIJ"};
constexpr SymbolChoice kPacketMenu = {
    "PACKET TYPES:  BBS, Digi, Gate, Mbox, Node, Portable, QTH, TcpIp, dXcluster", "BDGMNPQTX", "[#&]x;-}%"};
constexpr SymbolChoice kWeatherMenu = {"WEATHER: Cloudy slEEt Fog snOw PrtlyCdy Rain Storms... $unny Wx-rept",
                                       "CEFOPRS$W", "(e{*p\".$_"};
constexpr SymbolChoice kStormMenu = {
    "STORMS:  Advisry, Emrgncy, Floods, Gale, Hurricane, torNado, Quake, Tstorm", "AEFGHNQT", "<!wg@tQT"};

// Asks one menu; a key of its list makes its symbol the pending one.
// Returns the key.
std::string AskSymbol(const SymbolChoice& menu, std::string& pending) {
  const std::string key = ui::MenuPrompt(menu.text);
  if (key.size() == 1) {
    const size_t at = menu.keys.find(key[0]);
    if (at != std::string_view::npos) pending = std::string(1, menu.symbols[at]);
  }
  return key;
}

}  // namespace

void FillWithin(int x, int y, int colour, int border, int left, int top, int right, int bottom) {
  auto& ega = host().ega;
  ega.SetCurrentPoint(x, y);
  platform::Page& page = ega.Drawing();
  if (left > right || top > bottom) return;
  // The fill runs inside the window's interior and the page; reaching the
  // window's own edge (where that lies on the page) means it escaped.
  const int x0 = std::max(left, 0), x1 = std::min(right, page.width() - 1);
  const int y0 = std::max(top, 0), y1 = std::min(bottom, page.height() - 1);
  if (x < x0 || x > x1 || y < y0 || y > y1) return;
  const uint8_t fill = static_cast<uint8_t>(colour & 15);
  const uint8_t edge = static_cast<uint8_t>(border & 15);
  if (page.At(x, y) == edge) return;

  FillScratch& s = Scratch();
  const int w = x1 - x0 + 1;
  const size_t cells = static_cast<size_t>(w) * (y1 - y0 + 1);
  if (s.marks.size() < cells) s.marks.assign(cells, 0);
  s.seeds.clear();
  s.spans.clear();
  s.saved.clear();
  std::vector<uint8_t>& pixels = page.pixels();
  const int pw = page.width();
  auto mark = [&](int px, int py) -> uint8_t& {
    return s.marks[static_cast<size_t>(py - y0) * w + (px - x0)];
  };
  auto open = [&](int px, int py) { return pixels[py * pw + px] != edge && !mark(px, py); };
  auto escaped = [&](int px, int py) { return px == left || px == right || py == top || py == bottom; };

  bool leaked = false;
  s.seeds.push_back({x, y});
  while (!s.seeds.empty() && !leaked) {
    const auto [sx, sy] = s.seeds.back();
    s.seeds.pop_back();
    if (!open(sx, sy)) continue;
    int l = sx, r = sx;
    while (l > x0 && open(l - 1, sy)) --l;
    while (r < x1 && open(r + 1, sy)) ++r;
    s.spans.push_back({sy, l, r});
    for (int px = l; px <= r; ++px) {
      s.saved.push_back(pixels[sy * pw + px]);
      pixels[sy * pw + px] = fill;
      mark(px, sy) = 1;
    }
    if (escaped(l, sy) || escaped(r, sy)) {
      leaked = true;
      break;
    }
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < y0 || ny > y1) continue;
      bool in_run = false;
      for (int px = l; px <= r; ++px) {
        const bool inside = open(px, ny);
        if (inside && !in_run) s.seeds.push_back({px, ny});
        in_run = inside;
      }
    }
  }
  size_t k = 0;
  for (const auto& span : s.spans) {
    for (int px = span.left; px <= span.right; ++px) {
      if (leaked) pixels[span.y * pw + px] = s.saved[k];
      ++k;
      mark(px, span.y) = 0;
    }
  }
}

void FillGlyphTable() {
  static constexpr std::array<std::string_view, 22> kGlyphs = {
      "c0bm-3,-2er3fd3gl3hu2",
      "c0u3ged5rl2",
      "c0bm-3,-2er3fgm-4,2dr5",
      "c0bm-3,-2er3fglrfdgl3h",
      "c0bm+1,-3g5r6bm-1,-2d3",
      "c0bm+2,-3l5d2r4fdgl3h",
      "c0bm+2,-2hl3gd3fr3eu1hl3",
      "c0bm-2,-2ur5g4d",
      "c0bul2her3fgl3gdfr3euh",
      "c0bm-3,1fr3eu3hl3gfr4",
      "nl4nr4nu4nd4",
      "c0bm-3,+2u3e2f2d3bm-4,-2c0r3",
      "c0bm-3,+2u5r3fgl3r3fdgl3",
      "c0bm+1,-2hl2gd3fr2e",
      "c0bm-3,+1u4r3fd3gl3",
      "c0bm+1,-3l4d5r4bm-1,-3l2",
      "c0bm+1,-3l4d5u2r3",
      "c0bm+1,-2hl2gd3fr2eul",
      "c0bm+1,-3d5u3l4u2d5",
      "c0bm-1,0u3rl2rd5rl2r",
      "c0bm+1,-3l2r2ld5l3hu",
      "ne4nf4ng4nh4",
  };
  for (size_t i = 0; i < kGlyphs.size(); ++i) station.glyph_table[i] = std::string(kGlyphs[i]);
}

void DrawSymbol(char symbol, float course, float speed, float x, float y, int colour) {
  if (symbol == 'l') {
    DrawArea(x, y, speed, course, colour);
    return;
  }
  SymbolPen pen(Round(x), Round(y), colour);
  if (symbol >= 'A' && symbol <= 'J') {
    DrawLetterSymbol(pen, symbol);
    return;
  }
  if (symbol >= '0' && symbol <= '9') {
    DrawDigitSymbol(pen, symbol);
    return;
  }
  pen.Dot();
  DrawTableEntry(pen, symbol, course, x, y);
  DrawAdditions(pen, symbol);
}

void SymbolMenu(std::string& result) {
  std::string pending;
  const std::string key = AskSymbol(kFirstMenu, pending);
  if (key.empty()) return;
  if (key == "S") {
    AskSymbol(kSpecialMenu, pending);
  } else if (key == "O") {
    AskSymbol(kObjectMenu, pending);
  } else if (key == "P") {
    AskSymbol(kPacketMenu, pending);
  } else if (key == "M") {
    if (AskSymbol(kMobileMenu, pending) == "V" && AskSymbol(kVehicleMenu, pending) == "L")
      AskSymbol(kLetterMenu, pending);
  } else if (key == "W") {
    if (AskSymbol(kWeatherMenu, pending) == "S") AskSymbol(kStormMenu, pending);
  }
  if (!pending.empty()) result = pending;
}

void JustOneSymbolCommand() {
  std::string chosen;
  SymbolMenu(chosen);
  if (chosen.empty()) return;
  station.filter_symbol = chosen;
  station.one_symbol_on = base::kTrue;
  // The menu answers took LastKey; the plot leaves out the labels of old
  // reports while the last command was J.
  station.last_key = "J";
  ShowMap();
}

void JustOneSymbolBanner() {
  auto& ega = host().ega;
  ega.Locate(1, 18);
  if (station.filter_symbol == "L") {
    ega.Print("ONLY LATEST  (within 2 hrs)");
  } else {
    ega.Print("Displaying Just     Symbols");
    if (!station.filter_symbol.empty()) DrawSymbol(station.filter_symbol[0], 0, 0, 276, 8, kWhite);
  }
  ega.Box(132, 0, 356, station.row_height, kYellow);
}

void SymbolOrderPage() {
  auto& ega = host().ega;
  ega.SetPages(0, 0);
  ega.Cls();
  ega.Locate(1, 1);
  ega.Print("ASCII ORDER OF ");
  ega.Locate(2, 1);
  ega.Print("ZOLT  SYMBOLS: ");
  const float factor = VerticalFactor();
  for (int c = 32; c <= 126; ++c) {
    const float x = 30 + static_cast<float>((50 * c - 1500) % 550);
    const float y = (3 * c - 60) * factor;
    DrawSymbol(static_cast<char>(c), 0, 0, x, y, kYellow);
  }
  ega.Box(0, 0, 639, Round(334 * factor), kWhite);
}

}  // namespace zolt::map

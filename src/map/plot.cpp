// Station plotting; see plot.h.
//
// PlotStation keeps the fixed order of its steps in one function: read the
// record, choose the colour (each rule overriding the ones before), test
// visibility, place the station (dead reckoning or an area's corner), draw
// the symbol, the heading and DF bearing lines, the label and, in a plot
// mode, the range circle or DF signal disc. Colours are never stored: each
// plot recomputes them from the record and the present settings.
#include "map/plot.h"

#include <algorithm>
#include <cmath>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/state.h"
#include "base/tables.h"
#include "decode/station_update.h"
#include "decode/weather.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "map/symbols.h"
#include "platform/host.h"

namespace zolt::map {
namespace {

using base::On;
using base::Record80;
using base::State;
using platform::host;
using namespace platform::colour;

constexpr float kDegreesPerRadian = 57.3f;
constexpr float kFadeAge_h = 2;
constexpr float kMaxBearingLine_mi = 512;
constexpr float kMonthHours = 744;  // a 31-day month

// The nearest pixel; far-off and undefined coordinates are held a long way
// off the page, where every primitive clips them cheaply.
int Round(double v) {
  constexpr double kFar = 1e6;
  if (!(v > -kFar)) return -static_cast<int>(kFar);
  if (v > kFar) return static_cast<int>(kFar);
  return static_cast<int>(base::RoundHalfAway(v));
}

float FieldValue(const Record80& record, int column, int width) {
  return static_cast<float>(base::Val(record.Get(column, width)));
}

// A course or speed field: a "%" anywhere in it makes it 0.
float MotionField(const Record80& record, int column) {
  const std::string_view text = record.Get(column, 3);
  return text.find('%') != std::string_view::npos ? 0.0f : static_cast<float>(base::Val(text));
}

// Hours since the start of the month of a stamp's DDHHMM (characters 2-7).
// Every plot reads two stamps, whose parts are nearly always two digits:
// those are read directly, to the same value.
float StampHours(std::string_view stamp) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  auto part = [&](size_t at) {
    if (at + 2 <= stamp.size() && is_digit(stamp[at]) && is_digit(stamp[at + 1]))
      return static_cast<float>((stamp[at] - '0') * 10 + (stamp[at + 1] - '0'));
    return at < stamp.size() ? static_cast<float>(base::Val(stamp.substr(at, 2))) : 0.0f;
  };
  return part(1) * 24 + part(3) + part(5) / 60;
}

// Hours of the present stamp (StampPosit), read again only when the stamp
// has changed: it changes once a minute, and every plot asks for it twice.
float PresentStampHours() {
  struct Reading {
    std::string stamp;
    float hours = 0;
  };
  static Reading last{"", StampHours("")};
  if (station.stamp_posit != last.stamp) last = {station.stamp_posit, StampHours(station.stamp_posit)};
  return last.hours;
}

bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

struct Motion {
  float course = 0, speed = 0;
};

// Course and speed of a record; both 0 unless column 48 is "/", "@" or "1"
// ("1" adds 1000 knots to the speed).
Motion MotionOf(const Record80& record) {
  const char separator = record.At(48);
  if (!IsOneOf(separator, "/@1")) return {};
  Motion m{MotionField(record, 45), MotionField(record, 49)};
  if (separator == '1') m.speed += 1000;
  return m;
}

// Whether a field reads "WIDE" in any case (compared in place: every plot
// asks twice).
bool IsWide(std::string_view field) {
  constexpr std::string_view kWide = "WIDE";
  if (field.size() != kWide.size()) return false;
  for (std::size_t i = 0; i < kWide.size(); ++i)
    if (base::UpperChar(field[i]) != kWide[i]) return false;
  return true;
}

// The colour rules, in order; a later rule overrides an earlier one. The
// report type "-" blanks the symbol.
int StationColour(const Record80& record, char& symbol, bool erase, UpdateKind update_kind) {
  const char type = record.At(18);
  int colour = kLightRed;
  if (IsOneOf(type, "@!z")) colour = kWhite;
  if (type == '*') colour = kLightMagenta;
  if (type == '[' || type == '/') colour = kLightGrey;
  if (type == '_') colour = kBrown;
  if (update_kind == UpdateKind::kFresh && On(station.dx_mode)) colour = kLightRed;
  if (update_kind == UpdateKind::kPrevious) colour = kBlue;
  if (symbol == '_') colour = kLightBlue;
  if (type == '-') symbol = ' ';
  if (IsWide(record.Get(45, 4)) || IsWide(record.Get(53, 4)))
    colour = kLightGreen;
  if (record.Get(53, 3) == "raw") colour = kLightGrey;
  if (symbol == '_' && decode::WxAlarmTest(record) == 12) colour = kLightRed;
  if (StampAgeHours(record.Get(10, 8)) > kFadeAge_h && On(station.fade_on)) colour = kDarkGrey;
  if (type == '+') colour = kYellow;
  if (erase) colour = kLightCyan;
  return colour;
}

bool IsVisible(char symbol, float mark, std::string_view filter_symbol, int colour) {
  return !On(station.one_symbol_on) || mark != 0 || filter_symbol == std::string_view(&symbol, 1) ||
         station.last_key == "*" || (filter_symbol == "L" && colour != kDarkGrey);
}

// The label of a mile post is the text between "{" and a later "}".
bool MilePostLabel(const Record80& record, std::string& label) {
  const std::string_view text = record.view();
  const size_t open = text.find('{');
  if (open == std::string_view::npos) return false;
  const size_t close = text.find('}', open + 1);
  if (close == std::string_view::npos) return false;
  label = std::string(text.substr(open + 1, close - open - 1));
  return true;
}

// Writes a label three columns right of the symbol, within the map area.
void WriteLabel(float x, float y, std::string_view text, char symbol, float report_age_h, float mark,
                int colour) {
  const State& s = station;
  const float row_height = static_cast<float>(s.row_height);
  if (!(row_height < y && y < (s.bottom_row - 1) * row_height && 8 < x && x < 616)) return;
  const float range = s.view_range;
  if (symbol == '?' && range < 8) return;
  if (symbol == 'q' && range < 128) return;
  if ((symbol == 'i' || symbol == 'c') && range < 512) return;
  if (symbol == ' ') return;
  if (report_age_h > kFadeAge_h && s.last_key == "J") return;
  if (mark == 0 && s.last_key == "*") return;
  text = base::RTrim(text);
  const long room = base::RoundHalfEven((616 - x) / 8);
  if (room <= 0) return;
  text = text.substr(0, static_cast<size_t>(room));
  auto& ega = host().ega;
  const int foreground = ega.text_foreground(), background = ega.text_background();
  ega.SetTextColour(colour, background);
  ega.Locate(static_cast<int>(base::RoundHalfEven(y / row_height)),
             static_cast<int>(base::RoundHalfEven(x / 8 + 3)));
  ega.Print(text);
  ega.SetTextColour(foreground, background);
}

// The range circle or DF signal disc of the plot modes; returns the range.
float DrawRangeCircle(const Record80& record, float latitude, float longitude, int colour,
                      float signal_level) {
  State& s = station;
  const std::string phg = PhgText(record);
  const bool disc = s.plot_mode == 2;
  const PhgFigures f = PhgFiguresOf(phg, disc);
  s.hgdr_text = "HGDR=" + base::NumForm(f.height_ft) + base::NumForm(f.gain) +
                base::NumForm(f.direction_deg) + base::NumForm(f.range_mi);
  LatLong centre{latitude, longitude};
  if (f.direction_deg != 0) {
    float offset_mi = f.range_mi / 3;
    centre = MoveAlongBearing(latitude, longitude, offset_mi, f.direction_deg);
  }
  const int cx = Round(ProjectX(centre.longitude));
  const int cy = Round(ProjectY(centre.latitude));
  const float radius = f.range_mi * s.pixels_per_degree / 51;
  auto& ega = host().ega;
  if (disc) {
    const int disc_colour = DfSignalColour(base::TruncatedInt(signal_level));
    ega.Circle(cx, cy, radius, disc_colour);
    const int reach = base::TruncatedInt(std::ceil(std::min(radius, 1e6f))) + 2;
    FillWithin(cx, cy, disc_colour, disc_colour, cx - reach, cy - reach, cx + reach, cy + reach);
  } else if (!(s.plot_mode == 3 && phg.rfind("DFS", 0) == 0)) {
    ega.Circle(cx, cy, radius, colour);
  }
  return f.range_mi;
}

// The report's age, from its own time; a report sent without one
// ("******") is as old as its receipt.
float ReportAgeHours(const Record80& record) {
  if (record.Get(19, 6) == "******") return StampAgeHours(record.Get(10, 8));
  return StampAgeHours(record.Get(18, 8));
}

}  // namespace

float StampAgeHours(std::string_view stamp) {
  const State& s = station;
  const float now = PresentStampHours();
  float then = StampHours(stamp);
  const char first = stamp.empty() ? ' ' : stamp.front();
  const char last = stamp.size() >= 8 ? stamp[7] : ' ';
  const bool zulu_stamp = first == 'Z' || last == 'z';
  if (On(s.zulu_clock)) {
    if (!zulu_stamp && (first == '@' || first == '*' || last == '/')) then -= s.time_zone;
  } else if (zulu_stamp) {
    then += s.time_zone;
  }
  float age = now - then;
  if (age < -59) age += kMonthHours;
  return std::clamp(age, 0.0f, 48.0f);
}

LatLong MoveAlongBearing(float latitude, float longitude, float& distance_mi, float bearing_deg) {
  const State& s = station;
  if (distance_mi > 4 * s.view_range) distance_mi = 4 * s.view_range;
  const float a = (90 - bearing_deg) / kDegreesPerRadian;
  const float dlat = std::sin(a) * distance_mi / 60;
  const float dlong = std::cos(a) * distance_mi / (s.cos_view_lat * 60);
  return {latitude + dlat, longitude - dlong};
}

std::string PhgText(const Record80& record) {
  const char symbol = record.At(44);
  std::string text = IsOneOf(record.At(48), "/@1") ? "PHG3020" : "PHG3130";
  if (symbol == '_') text = "PHG3130";
  if (record.Get(45, 3) == "Pwr") text = "PHG" + std::string(record.Get(48, 4));
  if (record.Get(45, 3) == "PHG") text = std::string(record.Get(45, 7));
  if (symbol == '\\') text = record.Get(45, 3) == "DFS" ? std::string(record.Get(45, 7)) : "PHG5230";
  return text;
}

PhgFigures PhgFiguresOf(std::string_view phg, bool df_signal_disc) {
  auto digit = [&](size_t at) {
    return at < phg.size() ? static_cast<float>(base::Val(phg.substr(at, 1))) : 0.0f;
  };
  const float p = digit(3), h = digit(4), g = digit(5), d = digit(6);
  auto at_least_08 = [](float v) { return v < 1 ? 0.8f : v; };
  PhgFigures f;
  if (phg.substr(0, 3) == "DFS") {
    f.power_w = df_signal_disc ? 10 / at_least_08(p * p) : 10;
  } else {
    f.power_w = at_least_08(p * p);
  }
  f.height_ft = 10 * std::pow(2.0f, h);
  f.gain = std::pow(10.0f, g / 10);
  f.direction_deg = std::min(d * 45, 360.0f);
  f.range_mi = std::sqrt(2 * f.height_ft * std::sqrt(f.power_w * f.gain / 20));
  return f;
}

int DfSignalColour(int level) {
  static constexpr int kColours[10] = {8, 1, 9, 7, 3, 11, 5, 13, 4, 12};
  return kColours[std::clamp(level, 0, 9)];
}

float PlotStation(bool erase, const Record80& record, float mark, std::string_view filter_symbol,
                  float signal_level, UpdateKind update_kind) {
  State& s = station;
  auto& ega = host().ega;
  // 1. The previous heading line goes.
  if (erase)
    ega.Line(Round(s.heading_from_x), Round(s.heading_from_y), Round(s.heading_to_x), Round(s.heading_to_y),
             kBlack);

  // 2-4. Position, symbol, colour, motion.
  float latitude = base::RecordLatitude(record);
  float longitude = base::RecordLongitude(record);
  char symbol = record.At(44);
  int colour = StationColour(record, symbol, erase, update_kind);
  const Motion motion = MotionOf(record);
  const float report_age_h = ReportAgeHours(record);

  // 5-6. Records without a position, and stations the display leaves out.
  if (latitude == 0 && longitude == 0) return 0;
  if (!IsVisible(symbol, mark, filter_symbol, colour)) return 0;

  // 7-8. The screen point; dead reckoning, or the corner of an area.
  float x = ProjectX(longitude);
  float y = ProjectY(latitude);
  float symbol_course = motion.course, symbol_speed = motion.speed;
  int symbol_colour = colour;
  if (symbol == 'l') {
    // The area is worked out whether or not dead reckoning is on: its
    // course and speed fields carry the area's type, colour and size.
    const float a = base::Int(motion.course / 100);
    const float b = base::Int(motion.speed / 100);
    const float lat_offset = (motion.course - 100 * a) * (motion.course - 100 * a) / 6000;
    const float long_offset = (motion.speed - 100 * b) * (motion.speed - 100 * b) / 6000;
    symbol_course = ProjectY(latitude + lat_offset);
    symbol_speed = ProjectX(a == 6 ? longitude - long_offset : longitude + long_offset);
    symbol_colour = base::TruncatedInt(10 * b + a);
  } else if (On(s.dr_on) && motion.speed != 0 && motion.course != 0 && symbol != '_') {
    float distance_mi = motion.speed * report_age_h;
    const LatLong moved = MoveAlongBearing(latitude, longitude, distance_mi, motion.course);
    const float mx = ProjectX(moved.longitude), my = ProjectY(moved.latitude);
    ega.Circle(Round(x), Round(y), 3, kWhite);
    ega.Line(Round(x), Round(y), Round(mx), Round(my), kLightGrey);
    x = mx;
    y = my;
    latitude = moved.latitude;
    longitude = moved.longitude;
    if (colour != kBrown && colour != kDarkGrey) colour = symbol_colour = kLightCyan;
  }

  // 9. The symbol.
  if (s.plot_mode != 2 && symbol != ' ') DrawSymbol(symbol, symbol_course, symbol_speed, x, y, symbol_colour);

  // 10. The heading line, remembered for the next erase. Symbols that draw
  // no line leave nothing to erase.
  float x2 = x, y2 = y;
  if (On(s.feature_headings) && motion.course != 0 && motion.speed >= 0 && symbol != ' ' && symbol != 'l') {
    const float k = 9 * std::log(motion.speed + 2);
    const float a = (90 - motion.course) / kDegreesPerRadian;
    x2 = x + std::cos(a) * k / s.cos_view_lat;
    y2 = y - std::sin(a) * k * VerticalFactor();
    ega.Line(Round(x), Round(y), Round(x2), Round(y2), kWhite);
  }
  s.heading_from_x = x;
  s.heading_from_y = y;
  s.heading_to_x = x2;
  s.heading_to_y = y2;

  // 11. The DF bearing line, dashed by the reading's quality.
  const float bearing = FieldValue(record, 53, 3);
  const float df_digits = FieldValue(record, 57, 3);
  if (symbol == '\\' && bearing > 0 && df_digits >= 1 && On(s.feature_headings)) {
    const int v = base::TruncatedInt(df_digits) % 100;
    const uint16_t pattern = v >= 8 ? 0xFFFF : static_cast<uint16_t>((1u << (2 * v)) - 1);
    float length_mi = std::min(4 * s.view_range, kMaxBearingLine_mi);
    const LatLong end = MoveAlongBearing(latitude, longitude, length_mi, bearing);
    ega.Line(Round(x), Round(y), Round(ProjectX(end.longitude)), Round(ProjectY(end.latitude)), kYellow,
             pattern);
  }

  // 12. The label.
  std::string label(record.Get(1, 9));
  bool labelled = true;
  if (symbol == 'm') {
    if (MilePostLabel(record, label)) x -= 16;
    if (s.view_range > 16) labelled = false;
  }
  if (labelled && On(s.feature_calls) && colour != kDarkGrey)
    WriteLabel(x, y, label, symbol, report_age_h, mark, colour);

  // 13. The plot modes.
  if (s.plot_mode == 0) return 0;
  return DrawRangeCircle(record, latitude, longitude, colour, signal_level);
}

float PlotRecordOf(int index, const Record80& record, UpdateKind update_kind) {
  const State& s = station;
  const float mark = index >= 0 && index <= base::kStationBound ? s.special_mark[index] : 0;
  return PlotStation(false, record, mark, s.filter_symbol, 0, update_kind);
}

float PlotListedStation(int index, UpdateKind update_kind) {
  if (index < 0 || index > base::kStationBound) return 0;
  return PlotRecordOf(index, station.posit_list[index], update_kind);
}

namespace {
bool MapShown() { return base::SameText(station.screen_name, "MAP") || On(station.page_mode); }
}  // namespace

void PlotReplacedStation(int index) {
  if (MapShown()) PlotRecordOf(index, station.posit_list[index], UpdateKind::kPrevious);
}

void PlotChangedStation(int index) {
  if (!MapShown()) return;
  // Only the station followed on the map can move its centre, so only its
  // record is read back into numbers.
  if (base::Index(station.tracking_index) == index) {
    const decode::PositFix fix = decode::ReadPositRecord(station.posit_list[index]);
    if (decode::FollowTracked(fix.latitude, fix.longitude)) ChooseMap();
  }
  PlotListedStation(index, UpdateKind::kFresh);
}

}  // namespace zolt::map

// DF, power-height-gain and range plots; see range_plots.h.
#include "map/range_plots.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "base/file_lines.h"
#include "base/number.h"
#include "base/record.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "base/tables.h"
#include "base/time_of_day.h"
#include "decode/station_update.h"
#include "map/map_files.h"
#include "map/plot.h"
#include "map/projection.h"
#include "nav/grid.h"
#include "platform/files.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::map {
namespace {

using base::Now;
using base::Record80;
using base::SecondsSince;
using base::State;
using base::kSecondsPerDay;
using platform::host;
using platform::PrintAt;
using namespace platform::colour;

constexpr std::string_view kChartFile = "CAPGRID.dat";
constexpr float kChartCell_deg = 0.25f;
constexpr int kRingsColour = kLightGrey;
constexpr uint16_t kDashed = 0x00FF;
constexpr uint16_t kDotted = 0x1111;
constexpr uint16_t kBisectorDash = 0x0FF0;
// A loop of grid lines stops here even when a broken scale would keep every
// line on the page.
constexpr int kMaxGridLines = 2000;



int Round(float v) { return Pixel(v); }

void Present() {
  if (host().driver) host().driver->Present();
}

// The rows 1..rows frame of the top-left readout.
void FrameTopLeft(int rows, int colour) { host().ega.Box(0, 0, 126, rows * station.row_height, colour); }

// ---- DF plot display ----

void SelectDfDisplay(float heard_filter, bool over_picture) {
  State& s = station;
  s.df_plot_on = base::kTrue;
  s.heard_filter = heard_filter;
  if (over_picture) s.no_clear = base::kTrue;
  ChooseMap();
}

// The signal levels drawn for a heard filter: all of 1..9 then 0 (largest
// discs of the weakest signals first, not heard last), heard only, or not
// heard only.
std::string DiscLevels(float heard_filter) {
  if (heard_filter == 0) return "0";
  if (heard_filter == 1) return "123456789";
  return "1234567890";
}

}  // namespace

void DrawDfSignalDiscs() {
  State& s = station;
  s.plot_mode = 2;
  const int count =
      static_cast<int>(std::clamp(s.posit_count, 0.0f, static_cast<float>(base::kStationBound)));
  for (const char level : DiscLevels(s.heard_filter)) {
    for (int i = 0; i <= count; ++i) {
      const Record80& record = s.posit_list[i];
      if (record.Get(45, 3) != "DFS" || record.At(48) != level) continue;
      PlotStation(false, record, s.special_mark[i], s.filter_symbol, static_cast<float>(level - '0'));
    }
  }
  s.plot_mode = 3;
}

void ChartGridCommand() {
  station.heard_filter = -1;
  ChartGrid();
}
void DfPlotCommand() { SelectDfDisplay(-1, false); }
void DfOverlayCommand() { SelectDfDisplay(-1, true); }
void HeardDfCommand() { SelectDfDisplay(1, false); }
void NotHeardDfCommand() { SelectDfDisplay(0, false); }
void FadePlotCommand() {
  station.heard_filter = -1;
  FadePlot();
}
void GridLinesCommand() {
  station.heard_filter = -1;
  GridLines();
}
void PhgPlotCommand() {
  State& s = station;
  s.heard_filter = -1;
  s.plot_mode = -1;
  s.df_plot_on = 0;
  ChooseMap();
}
void RangeRingsCommand() {
  station.heard_filter = -1;
  RangeRings();
}

// ---- Range rings ----

void RangeRings() {
  State& s = station;
  auto& ega = host().ega;
  const int cx = 320;
  const int cy = Round(HalfHeight());
  // 1. The view range and half of it.
  ega.Circle(cx, cy, s.view_range * s.pixels_per_degree / 51, kRingsColour);
  ega.Circle(cx, cy, s.view_range * s.pixels_per_degree / 102, kRingsColour);
  // 2. Bearing and distance from the centre to the cursor.
  const float dlat = s.cursor_lat - s.view_lat;
  const float dlon = (s.cursor_long - s.view_long) * s.cos_view_lat;
  const long distance = static_cast<long>(std::sqrt(dlon * dlon + dlat * dlat) * 73);
  long bearing = 0;
  if (dlon == 0) {
    bearing = dlat >= 0 ? 0 : 180;
  } else {
    bearing = static_cast<long>(std::atan(dlat / dlon) * 57.3f) + (dlon > 0 ? 270 : 90);
  }
  // 3. The readout.
  if (s.view_range < 512) {
    PrintAt(4, 1, " B/R " + base::ZeroPad(bearing, 3) + base::NumForm(static_cast<double>(distance)) + "mi");
    FrameTopLeft(4, kLightBlue);
    ega.Line(cx, cy, s.cursor_mark_x, s.cursor_mark_y, kRingsColour, kDashed);
  }
  Present();
}

// ---- Maidenhead grid lines ----

std::string GridLines() {
  State& s = station;
  auto& ega = host().ega;
  // 1. Unit and the fractions of the centre above whole units.
  const float unit = s.view_range < 600 ? 1 : 10;
  const float lat_units = s.view_lat / unit, long_units = s.view_long / unit;
  const float lat_fraction = (lat_units - std::floor(lat_units)) * unit;
  const float long_fraction = (long_units - std::floor(long_units)) * unit;
  const float vf = VerticalFactor();
  const float half = HalfHeight();
  const int bottom = Round(350 * vf);
  // 2. Longitude lines every 2 units, on the even whole units.
  const float whole_long = std::floor(long_units);
  const float start = std::fmod(whole_long, 2.0f) == 0 ? 0 : unit;
  const float x_per_degree = s.pixels_per_degree * s.x_scale;
  for (int n = 0; n < kMaxGridLines; ++n) {
    const float d = start + n * 2 * unit;
    const float x1 = (long_fraction + d) * x_per_degree + 320;
    const float x2 = (long_fraction - d) * x_per_degree + 320;
    if (!(x1 < 9999)) break;
    ega.Line(Round(x1), 0, Round(x1), bottom, kBlue);
    ega.Line(Round(x2), 0, Round(x2), bottom, kBlue);
  }
  // 3. Latitude lines every unit.
  const float y_per_degree = s.pixels_per_degree * vf;
  for (int n = 0; n < kMaxGridLines; ++n) {
    const float d = n * unit;
    const float y1 = (lat_fraction + d) * y_per_degree + half;
    const float y2 = (lat_fraction - d) * y_per_degree + half;
    if (!(y1 < 9999 * vf)) break;
    ega.Line(0, Round(y1), 639, Round(y1), kBlue);
    ega.Line(0, Round(y2), 639, Round(y2), kBlue);
  }
  // 4. The cursor's locator.
  const std::string locator = nav::MaidenheadLocator(s.cursor_lat, s.cursor_long);
  PrintAt(4, 1, " Grid-SQ " + locator);
  FrameTopLeft(4, kLightGreen);
  Present();
  return locator;
}

// ---- Chart grid ----

namespace {

struct Chart {
  std::string name;
  float north = 0, west = 0;
  int columns = 0, rows = 0;
  float South() const { return north - rows * kChartCell_deg; }
  float East() const { return west - columns * kChartCell_deg; }
};

Chart ChartOf(const std::string& line) {
  const base::Record<24> r(line);
  Chart c;
  c.name = std::string(base::RTrim(r.Get(1, 6)));
  c.north = static_cast<float>(base::Val(r.Get(8, 5)));
  c.west = static_cast<float>(base::Val(r.Get(14, 5)));
  c.columns = std::clamp(static_cast<int>(base::Val(r.Get(20, 2))), 0, 99);
  c.rows = std::clamp(static_cast<int>(base::Val(r.Get(23, 2))), 0, 99);
  return c;
}

// True when a chart line holds a name and its four numbers in their columns.
bool IsChartLine(const std::string& line) {
  const base::Record<24> r(line);
  return !base::Trim(r.Get(1, 6)).empty() && base::IsNumberText(r.Get(8, 5)) &&
         base::IsNumberText(r.Get(14, 5)) && base::IsNumberText(r.Get(20, 2)) &&
         base::IsNumberText(r.Get(23, 2));
}

// The chart list is read once: its first entry then begins "ALB". The
// screen says nothing of a missing or damaged file (the grid is only left
// without its charts); standard error tells the fault.
void LoadChartList() {
  State& s = station;
  if (s.chart_list[0].starts_with("ALB") || !host().dir) return;
  platform::TextFile file;
  if (const int error = file.Open(*host().dir, kChartFile, platform::FileMode::kInput); error != 0) {
    base::TellDataFileFault(kChartFile, "was not read: " + base::FileFaultWords(error));
    return;
  }
  base::DamagedLines damaged;
  std::string line;
  for (int i = 0; i <= State::kChartBound && !file.Eof(); ++i) {
    if (file.ReadLine(line) != 0) break;
    if (!IsChartLine(line)) damaged.Note(i + 1);
    s.chart_list[i] = line.substr(0, 24);
  }
  const bool more = !file.Eof() && file.ReadLine(line) == 0 && !base::Trim(line).empty();
  file.Close();
  damaged.Tell(kChartFile,
               "NAME, north and west edges, grid columns and rows in columns 1-6, 8-12, 14-18, 20-21, 23-24");
  if (more) base::TellDataFileFault(kChartFile, "holds more than 37 charts: the rest are not read");
}

// Lines every eighth of a degree across the page: quarter degrees solid,
// the others dotted at the shortest ranges.
void DrawEighthDegreeGrid() {
  const State& s = station;
  auto& ega = host().ega;
  const bool dotted_lines = s.view_range <= 16;
  const int bottom = Round(350 * VerticalFactor());
  const float x_per_degree = s.pixels_per_degree * s.x_scale;
  const float y_per_degree = s.pixels_per_degree * VerticalFactor();
  if (!(x_per_degree > 0) || !(y_per_degree > 0)) return;
  const float half_width_deg = 320 / x_per_degree + 0.125f;
  const float half_height_deg = HalfHeight() / y_per_degree + 0.125f;
  const long first_long = static_cast<long>(std::floor((s.view_long - half_width_deg) * 8));
  const long last_long = static_cast<long>(std::ceil((s.view_long + half_width_deg) * 8));
  for (long n = first_long; n <= last_long && n - first_long < kMaxGridLines; ++n) {
    const bool quarter = n % 2 == 0;
    if (!quarter && !dotted_lines) continue;
    const int x = Round(ProjectX(static_cast<float>(n) / 8));
    ega.Line(x, 0, x, bottom, kLightMagenta, quarter ? 0xFFFF : kDotted);
  }
  const long first_lat = static_cast<long>(std::floor((s.view_lat - half_height_deg) * 8));
  const long last_lat = static_cast<long>(std::ceil((s.view_lat + half_height_deg) * 8));
  for (long n = first_lat; n <= last_lat && n - first_lat < kMaxGridLines; ++n) {
    const bool quarter = n % 2 == 0;
    if (!quarter && !dotted_lines) continue;
    const int y = Round(ProjectY(static_cast<float>(n) / 8));
    ega.Line(0, y, 639, y, kLightMagenta, quarter ? 0xFFFF : kDotted);
  }
}

bool HoldsStrictly(const Chart& c, float latitude, float longitude) {
  return latitude < c.north && latitude > c.South() && longitude < c.west && longitude > c.East();
}

void NumberCells(const Chart& c) {
  int counter = 0;
  for (int i = 1; i <= c.rows; ++i) {
    for (int j = 1; j <= c.columns; ++j) {
      ++counter;
      std::string number = std::to_string(counter);
      number.insert(0, 3 - std::min<size_t>(3, number.size()), ' ');
      DrawLabel(ProjectX(c.west - j * kChartCell_deg), ProjectY(c.north - i * kChartCell_deg), number, 1);
    }
  }
}

}  // namespace

void ChartGrid() {
  State& s = station;
  auto& ega = host().ega;
  // 1.
  LoadChartList();
  // 2.
  if (s.view_range <= 64) DrawEighthDegreeGrid();
  // 3. The charts, and the one holding the cursor.
  if (s.screen_name == "MAP") {
    const Chart* chosen = nullptr;
    Chart charts[State::kChartBound + 1];
    for (int i = 0; i <= State::kChartBound; ++i) {
      charts[i] = ChartOf(s.chart_list[i]);
      const Chart& c = charts[i];
      if (c.name.empty() && c.rows == 0 && c.columns == 0) continue;
      const int x1 = Round(ProjectX(c.west)), y1 = Round(ProjectY(c.north));
      ega.Box(x1, y1, Round(ProjectX(c.East())), Round(ProjectY(c.South())), kYellow);
      if (s.view_range > 64) DrawLabel(ProjectX(c.west), ProjectY(c.north), c.name, 1);
      if (HoldsStrictly(c, s.cursor_lat, s.cursor_long)) chosen = &c;
    }
    // 4.
    if (s.view_range <= 64 && chosen) NumberCells(*chosen);
  }
  Present();
}

// ---- Fade points ----

void FadePlot() {
  const State& s = station;
  auto& ega = host().ega;
  const int count =
      static_cast<int>(std::clamp(s.posit_count, 0.0f, static_cast<float>(base::kStationBound)));
  const float cos_lat = s.cos_view_lat != 0 ? s.cos_view_lat : 1;
  // Every fade point is circled, the last entry of the list too.
  for (int i = 1; i <= count; ++i) {
    const Record80& a = s.posit_list[i];
    if (a.At(1) != '(' || a.At(5) != ')') continue;
    const float px = ProjectX(base::RecordLongitude(a)), py = ProjectY(base::RecordLatitude(a));
    ega.Circle(Round(px), Round(py), 8, kWhite);
    for (int j = i + 1; j <= count; ++j) {
      const Record80& b = s.posit_list[j];
      if (b.Get(1, 6) != a.Get(1, 6)) continue;
      const float qx = ProjectX(base::RecordLongitude(b)), qy = ProjectY(base::RecordLatitude(b));
      ega.Line(Round(px), Round(py), Round(qx), Round(qy), kLightBlue);
      float dx = qx - px;
      if (dx == 0) dx = 0.001f;
      const float dy = qy - py;
      const float mx = px + dx / 2, my = py + dy / 2;
      ega.Circle(Round(mx), Round(my), 4, kLightGreen);
      const float angle = std::atan(dy / (dx * cos_lat)) - 1.5707f;
      const float ex = std::cos(angle) * 200 / cos_lat, ey = std::sin(angle) * 200;
      ega.Line(Round(mx), Round(my), Round(mx + ex), Round(my + ey), kWhite, kBisectorDash);
      ega.Line(Round(mx), Round(my), Round(mx - ex), Round(my - ey), kWhite, kBisectorDash);
    }
  }
  Present();
}

namespace {

// Three characters of the own callsign: those before an SSID dash at
// position 5 to 7, otherwise those before the first blank from position 4.
std::string CallLetters() {
  const std::string call(station.posit_list[0].Get(1, 10));
  const size_t dash = call.find('-');
  size_t end = call.size();
  if (dash != std::string::npos && dash + 1 >= 5 && dash + 1 <= 7) {
    end = dash;
  } else if (const size_t blank = call.find(' ', 3); blank != std::string::npos) {
    end = blank;
  }
  end = std::max<size_t>(end, 3);
  return call.substr(end - 3, 3);
}

}  // namespace

Record80 FadePointRecord(int pass, int point) {
  const State& s = station;
  const std::string name = "(" + CallLetters() + ")" + static_cast<char>('A' + std::clamp(pass, 1, 26) - 1) +
                           static_cast<char>('0' + std::clamp(point, 0, 9)) + "   ";
  const std::string report_stamp = s.stamp_posit.size() > 1 ? s.stamp_posit.substr(1) : std::string();
  return Record80(name + s.stamp_recv + "+" + report_stamp + s.cursor_position_text + "o" + "Fade point");
}

void AddFadePoint() {
  State& s = station;
  const std::string answer = base::Upper(base::Trim(ui::Ask("New pass configuration (Y/N)?  (N)")));
  if (answer.starts_with("Y")) {
    s.fade_pass = s.fade_pass >= 26 ? 1 : s.fade_pass + 1;
    s.fade_point = 0;
  }
  if (s.fade_pass < 1) s.fade_pass = 1;  // the first point of a run opens pass A
  s.fade_point = s.fade_point >= 9 ? 0 : s.fade_point + 1;
  const Record80 record = FadePointRecord(static_cast<int>(s.fade_pass), static_cast<int>(s.fade_point));
  base::AddPosit(record.Get(1, 10));
  s.update_record = record;
  decode::UpdateStation();
}

// ---- Channel load ----

int ChannelLoadPercent(float count, float seconds) {
  if (!(seconds > 0)) return 0;
  return base::TruncatedInt(count * 200 / seconds);
}

void ChannelLoad() {
  State& s = station;
  const float seconds = SecondsSince(s.load_time);
  if (seconds < 600) {
    const int load = ChannelLoadPercent(s.packet_count, seconds);
    const int colour = load > 90 ? kLightRed : (load > 60 ? kYellow : kLightGreen);
    if (load > 30) {
      platform::PrintInRow(s.bottom_row, 53, " Channel Load is at" + base::NumForm(load) + "% ");
      ui::FrameRow(s.bottom_row, colour, 416, 639);
      Present();
    }
  }
  s.load_time = Now();
  s.packet_count = 0;
}

}  // namespace zolt::map

namespace zolt::map {
namespace {

constexpr float kBeamHeadingLife_s = 10800;
// The own report goes out this soon again after a new bearing.
constexpr float kQuickRepeat_s = 5;

// A digit 0-9 (held there) from a figure that may be anything typed.
int Digit(double value) {
  if (!(value > 0)) return 0;
  return static_cast<int>(std::min(value, 9.0));
}

// An answer typed to a figure question; an empty one keeps `figure`.
void AskFigure(std::string_view question, float& figure) {
  const std::string answer = ui::Ask(question, 12);
  if (!base::Trim(answer).empty()) figure = static_cast<float>(base::Val(answer));
}

// A one-key question on the prompt row; "" for Enter or no key.
std::string AskKey(std::string_view question) {
  ui::PromptBox();
  PrintAt(ui::PromptRow(), 2, question);
  Present();
  return ui::KeyWait();
}

// A bearing typed with "R" (relative to the own course) or "M" (magnetic)
// at its end, as true degrees 0-360.
long TypedBearing(const std::string& answer, const Record80& own) {
  const char suffix = static_cast<char>(std::toupper(static_cast<unsigned char>(answer.back())));
  double bearing = base::Val(answer);
  if (suffix == 'R' || suffix == 'M') {
    bearing = base::Val(answer.substr(0, answer.size() - 1));
    bearing += suffix == 'R' ? base::Val(own.Get(45, 3)) : station.mag_var;
  }
  if (!std::isfinite(bearing)) return 0;
  // Any number of turns comes back to 1-360 (0 stays "no bearing").
  long whole = static_cast<long>(std::fmod(base::Int(bearing), 360.0));
  if (whole < 0) whole += 360;
  if (whole == 0 && base::Int(bearing) != 0) whole = 360;
  return whole;
}

}  // namespace

std::string PhgDigits(int mode, const TypedPhg& f) {
  const double first = mode != 0 ? (f.power_or_signal < 0 ? 1 : std::sqrt(f.power_or_signal)) : f.power_or_signal;
  const double height = f.height_ft > 0 ? std::log(f.height_ft / 10) / std::log(2.0) + 0.5 : 0;
  const double gain = f.gain_db < 1 ? 0 : f.gain_db;
  const double direction = f.direction_deg / 45 + 0.5;
  const auto digit = [](double v) { return std::to_string(Digit(base::Int(v))); };
  return digit(first) + digit(height) + digit(gain) + std::to_string(std::min(Digit(base::Int(direction)), 8));
}

void EnterPhg(int mode, Record80& own) {
  TypedPhg figures;
  if (mode != 0) {
    AskFigure("Enter your transmitter power in watts (10)", figures.power_or_signal);
  } else {
    figures.power_or_signal = 0;
    AskFigure("Enter relative signal strength 0-9 (0 means not heard)", figures.power_or_signal);
  }
  AskFigure("Enter your antenna Height-Above-Average-Terrain in feet (20)", figures.height_ft);
  AskFigure("Enter your antenna GAIN in dB (3)", figures.gain_db);
  AskFigure("Enter the direction of your best horizon (0=omni, 360=north, etc)", figures.direction_deg);
  if (own.At(44) == 'l') return;
  const std::string_view tag = own.Get(45, 3);
  if (tag != "PHG" && tag != "DFS" && own.At(48) != '/') {
    const std::string comment(own.From(45));
    own.Put(53, 28, comment);
  }
  own.Put(45, 8, std::string(mode != 0 ? "PHG" : "DFS") + PhgDigits(mode, figures) + "/");
}

void EnterDfBearing(Record80& own, DfFor whose) {
  State& s = station;
  // 1-2.
  const std::string answer(base::Trim(ui::Ask("DF Bearing (0=OMNI, 360=N. End with R if Relative, M if Mag)", 8)));
  if (answer.empty() || answer == "0") {
    EnterPhg(0, own);
    own.Put(45, 36, std::string(own.Get(45, 7)) + "/000/000/");
    return;
  }
  // 3-4.
  const std::string bearing = base::ZeroPad(TypedBearing(answer, own), 3);
  if (bearing == "000") return;
  const std::string quality = AskKey("Enter 1 to 8 Quality (8)? _");
  const std::string digit = quality.empty() ? "8" : quality;
  const std::string df_digits = digit.size() == 1 && digit[0] >= '1' && digit[0] <= '8' ? "90" + digit : "000";
  own.SetAt(44, '\\');
  own.Put(52, 19, "/" + bearing + "/" + df_digits + "/DF-BRG/QAL");
  // 5. The 3-hour timer and the report made due belong to the own record;
  // an object's bearing has neither.
  if (whose == DfFor::kOwnStation) {
    const bool permanent = AskKey("(P)ermanent  or  (T)emporary (canceled after 3 hrs)(T)? _") == "P";
    // A heading entered exactly at midnight still counts as set.
    s.beam_heading_time = permanent ? 0 : std::max(Now(), 1.0f);
    s.posit_period = kQuickRepeat_s;
    s.next_posit = Now();
  }
  // 6.
  const std::string frequency(base::Trim(ui::Ask("What frequency", 6)));
  // From column 71, after the tag's last letter.
  if (!frequency.empty()) own.Put(71, 10, " on " + frequency);
  // 7.
  if (whose == DfFor::kOwnStation && base::On(s.wx_on)) {
    s.wx_on = 0;
    ui::BoxedNotice(ui::PromptRow(), kLightRed,
                "Your WX reporting is NOW OFF.  You must ReSTART ZOLT to resume WX reporting...");
  }
}

void CancelOldBeamHeading() {
  State& s = station;
  if (s.beam_heading_time == 0 || SecondsSince(s.beam_heading_time) <= kBeamHeadingLife_s) return;
  s.posit_list[0].Put(45, 36, "Beam heading canceled after 3 hours");
  s.beam_heading_time = 0;
}

}  // namespace zolt::map

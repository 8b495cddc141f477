// Weather reports: U-II raw data, typed own weather, the top-row readout and
// the weather alarms; see weather.h.
//
// State changes: DecodeUII writes WxText, RainTen, RainHour and may bring
// NextPosit forward; RemoteWeather leaves NewPosit pending; ReadWxStation
// and EnterWX write the own record (entry 0); WxAlarmSettings writes the
// alarm limits and AlarmRaised.
#include "decode/weather.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "base/line_columns.h"
#include "base/number.h"
#include "base/state.h"
#include "base/time_of_day.h"
#include "decode/station_update.h"
#include "link/serial_link.h"
#include "platform/ega.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::decode {

using base::Col;
using base::Instr;
using base::Mid;
using base::MidFrom;
using base::Right;
using base::UpperChar;

namespace {

using base::Now;

using base::On;
using platform::host;
using platform::PrintInRow;
using namespace platform::colour;

// The readouts start at this column of the top row.
constexpr int kReadoutColumn = 17;
// Raw data is read while more than this many characters wait.
constexpr int kRawLineMinimum = 19;
// A weather station that never stops sending cannot hold the main loop
// longer than this many lines.
constexpr int kMostRawLines = 64;
constexpr int kRawLength = 15;
// Gauge value of another station's data: no rain fields.
constexpr float kRemoteGauge = 99;
constexpr char kDegreeSign = static_cast<char>(248);
constexpr std::string_view kOwnTag = "/U-II(auto)        ";
constexpr std::string_view kRemoteTag = "remote)       ";


std::string Digits(double whole) { return std::to_string(static_cast<long>(base::Int(whole))); }

// The last `width` characters of `width` zeros followed by the text.
std::string ZeroFilled(std::string_view text, int width) {
  std::string filled(static_cast<std::size_t>(width), '0');
  filled += text;
  return std::string(Right(filled, width));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Value of the hexadecimal characters first..first+count-1 (1-based); a
// character missing from a short text counts 0, like any non-digit.
int HexValue(std::string_view raw, int first, int count) {
  int value = 0;
  for (int column = first; column < first + count; ++column) value = value * 16 + HexDigit(Col(raw, column));
  return value;
}

// The rain fields of the own U-II from its rain counter, keeping the counts
// of the 10-minute slots and hours to measure the last hour and 24 hours.
std::string RainFields(int counter, float gauge) {
  auto& s = station;
  const int rain = base::TruncatedInt(base::Int(10.0f / gauge * static_cast<float>(counter)));
  const platform::ClockReading now = host().clock->Now();
  const int slot = std::clamp(now.minute / 10, 0, 5);
  const int hour = std::clamp(now.hour, 0, 23);
  if (s.rain_ten[7] == 9) {
    std::fill(s.rain_ten.begin(), s.rain_ten.begin() + 6, rain);
    s.rain_ten[7] = slot;
    std::fill(s.rain_hour.begin(), s.rain_hour.begin() + 25, rain);
    s.rain_hour[26] = hour;
  }
  // A counter that went back (the station was reset) is no negative rain.
  const int last_hour = std::max(0, rain - s.rain_ten[slot]);
  const int last_day = std::max(0, rain - s.rain_hour[hour]);
  std::string text = "/R" + base::ZeroPad(last_hour, 2);
  if (last_day != 0) text += "/P" + base::ZeroPad(last_day, 2);
  // The slot (hour) that has just ended keeps the count at its end; the
  // stored index is held in bounds whatever a damaged value says.
  if (s.rain_ten[7] != slot) {
    s.rain_ten[std::clamp(s.rain_ten[7], 0, 5)] = rain;
    s.rain_ten[7] = slot;
  }
  if (s.rain_hour[26] != hour) {
    s.rain_hour[std::clamp(s.rain_hour[26], 0, 23)] = rain;
    s.rain_hour[26] = hour;
  }
  return text;
}

// Brings the own position report forward when the weather changed (from the
// speed on) or the wind passed its limit; then WxText is the new text.
void NoteWeatherText(const std::string& text, int speed) {
  auto& s = station;
  const std::string_view now_part = MidFrom(text, 10);
  const std::string_view before_part = MidFrom(s.wx_text, 10);
  if (now_part != before_part || static_cast<float>(speed) > s.wind_limit) {
    const float now = Now();
    if (s.next_posit - now > s.aux_xmit_period) s.next_posit = now - 1;
  }
  s.wx_text = text;
}

// The temperature form of a typed temperature or dew point: with MetricWx
// (set by a "C" at the end) the value is Celsius and becomes Fahrenheit. A
// minus sign in the field's fourth character blanks the third ("/T -5").
std::string TypedTemperature(std::string_view tag, std::string_view answer) {
  auto& s = station;
  if (!answer.empty() && UpperChar(answer.back()) == 'C') s.wx_metric_entry = base::kTrue;
  const float value = static_cast<float>(base::Val(answer));
  const std::string number =
      On(s.wx_metric_entry) ? Digits(value * 1.8f + 32.5f) : std::string(base::Trim(base::Str(value)));
  std::string field = std::string(tag) + ZeroFilled(number, 3);
  if (field[3] == '-') field[2] = ' ';
  return field;
}

// Asks one question of the typed weather; false when the program is to quit.
bool AskWeather(std::string_view question, std::string& answer) {
  answer = std::string(base::Trim(ui::Ask(question)));
  return !host().quit_requested;
}

// A typed limit; an empty or unreadable answer keeps the old one.
void AskLimit(std::string_view question, float& limit) {
  const std::string answer(base::Trim(ui::Ask(question)));
  if (answer.empty()) return;
  const double value = base::Val(answer);
  if (std::isfinite(value) && std::fabs(value) < 1e9) limit = static_cast<float>(value);
}

void ShowAlarmLine() {
  const auto& s = station;
  const int row = s.bottom_row - 1;
  PrintInRow(row, 1, std::string(platform::Ega::kColumns, ' '));
  PrintInRow(row, 1, " WEATHER ALARMS: " + base::NumForm(s.high_temp_limit));
  PrintInRow(row, 28, base::NumForm(s.low_temp_limit));
  PrintInRow(row, 37, base::NumForm(s.rain_limit));
  PrintInRow(row, 43, base::NumForm(s.wind_limit));
  PrintInRow(row, 49, base::NumForm(s.alarm_range));
  ui::FrameRow(row, kLightCyan);
}

// Prints a readout at the top row from kReadoutColumn, framed in `colour`.
void ShowReadout(std::string_view text, int colour) {
  PrintInRow(1, kReadoutColumn, text);
  const int x_from = (kReadoutColumn - 1) * 8 - 1;
  const int end_column =
      std::min<int>(kReadoutColumn - 1 + static_cast<int>(text.size()), platform::Ega::kColumns);
  ui::FrameRow(1, colour, x_from, std::min(end_column * 8, platform::Ega::kWidth - 1));
}

// A temperature of a readout: as sent (Fahrenheit), or in Celsius.
std::string ShownTemperature(std::string_view text) {
  if (!On(station.wx_metric_entry)) return std::string(text);
  return Digits(static_cast<float>(base::Val(text)) * 0.555f - 17.26f);
}

// The last line a weather station sent; empty when fewer than 20
// characters waited.
std::string LastRawLine() {
  std::string line;
  const auto waiting = [] {
    const auto& aux = host().aux_port;
    const long available = aux ? aux->Available() : 0;
    return available + static_cast<long>(station.aux_pending.size());
  };
  for (int lines = 0; lines < kMostRawLines && waiting() > kRawLineMinimum && !host().quit_requested; ++lines)
    line = link::ReadAuxLine(link::kLineTimeout_s);
  return line;
}

}  // namespace

std::string DecodeUII(std::string_view raw, float rain_gauge) {
  // 1.
  int speed = HexValue(raw, 4, 2);
  if (Col(raw, 2) == '#') speed = static_cast<int>(base::Int(static_cast<float>(speed) / 1.6f));
  const int temperature = HexValue(raw, 6, 2) - 56;
  const int counter = HexValue(raw, 12, 4);
  const int direction = static_cast<int>(base::Int(static_cast<float>(HexValue(raw, 3, 1)) * 22.5f));
  // 2.
  std::string direction_text = base::ZeroPad(direction, 3);
  if (direction_text == "000") direction_text = "360";
  const std::string temperature_text =
      temperature < 0 ? "-" + base::ZeroPad(-temperature, 2) : base::ZeroPad(temperature, 3);
  // 3. Only the own station's gauge (100ths or 10ths) gives rain.
  std::string rain;
  if (rain_gauge > 0 && rain_gauge != kRemoteGauge) rain = RainFields(counter, rain_gauge);
  // 4.
  std::string text = "_" + direction_text + "/" + base::ZeroPad(speed, 3) + "/T" + temperature_text + rain;
  text += kOwnTag;
  // 5.
  NoteWeatherText(text, speed);
  return text;
}

void RemoteWeather(const std::string& line, int colon) {
  auto& s = station;
  s.last_tag = "WX:";
  const std::string text = DecodeUII(Mid(line, colon, kRawLength), kRemoteGauge);
  const int index = static_cast<int>(std::lround(s.found_index));
  if (index <= 0 || index > base::kStationBound || s.posit_list[index].At(44) != '_') return;
  auto& posit = s.new_posit;
  posit = s.posit_list[index];
  s.posit_pending = base::kTrue;
  posit.Put(11, 15, s.stamp_recv + s.stamp_posit);
  posit.Put(44, 37, text);
  posit.Put(63, 18, kRemoteTag);
}

void ReadWxStation(base::Record80& record) {
  auto& s = station;
  // 1.
  PrintInRow(1, kReadoutColumn, "     Getting WX station data      ");
  // 2.
  const std::string line = LastRawLine();
  // 3.
  record = s.posit_list[0];
  // 4. The readout shows the reading just taken.
  if (line.size() == kRawLength) {
    const std::string text = DecodeUII(line, s.rain_gauge);
    record.Put(44, 37, text);
    if (s.grid_posits != base::kTrue) record.Put(19, 6, s.stamp_recv.substr(0, 6));
    ShowWxOf(record);
  } else if (!line.empty()) {
    // 5. Anything else is the weather station's own message.
    ShowReadout(line, kLightMagenta);
  }
}

void EnterWX() {
  auto& s = station;
  std::string answer;
  // 1.
  if (!AskWeather("Enter Wind direction", answer)) return;
  if (base::Val(answer) > 360) answer.clear();
  const std::string direction = "_" + ZeroFilled(answer, 3);
  // 2.
  if (!AskWeather("Enter Wind speed in MPH (end with K if KPH)", answer)) return;
  if (!answer.empty() && UpperChar(answer.back()) == 'K') {
    s.wx_metric_entry = base::kTrue;
    answer = Digits(static_cast<float>(base::Val(answer)) / 1.61f + 0.5f);
  }
  const std::string speed = "/" + ZeroFilled(answer, 3);
  // 3.
  if (!AskWeather("Enter Temperature in F (end with C if Celsius)", answer)) return;
  const std::string temperature = TypedTemperature("/T", answer);
  // 4.
  if (!AskWeather("Enter DewPoint", answer)) return;
  const std::string dew_point = answer.empty() ? "" : TypedTemperature("/D", answer);
  // 5.
  if (!AskWeather("Enter Rain (10ths) in the last hour (If SNOW then INCHES & end with S)", answer)) return;
  std::string rain;
  if (!answer.empty()) {
    std::string tag = "/R";
    if (UpperChar(answer.back()) == 'S') {
      tag = "/S";
      answer.pop_back();
    }
    rain = tag + ZeroFilled(answer, 2);
  }
  // 6.
  if (!AskWeather("Barometric Pressure in tenths of Millibars (last 3 digits)", answer)) return;
  const std::string pressure = answer.empty() ? "" : "/B" + ZeroFilled(answer, 3);
  // 7.
  auto&& own = s.posit_list[0];
  own.Put(44, 13, direction + speed + temperature);
  own.Put(57, 24, dew_point + pressure + rain + "/WX rept");
  // 8.
  if (!AskWeather("Enter any other WX conditions", answer)) return;
  auto&& latest = s.latest_list[0];
  const std::string callsign(latest.Get(1, 10));
  latest.Assign(callsign + s.stamp_recv + "@" + s.stamp_recv.substr(0, 6) + "/" + answer);
  // 9.
  s.posit_period = s.beacon_period = 15;
  s.next_posit = s.next_beacon = Now();
}

void ShowWx(int index) {
  if (index < 0 || index > base::kStationBound) return;
  ShowWxOf(station.posit_list[index]);
}

void ShowWxOf(const base::Record80& record) {
  const bool metric = On(station.wx_metric_entry);
  const std::string_view w = record.From(44);
  std::string text = " " + std::string(record.Get(1, 9));
  if (Mid(w, 2, 3) == "NWS") {
    text += Mid(w, 9, 30);
  } else {
    text += Mid(w, 2, 3);
    text += ":";
    const std::string_view speed = Mid(w, 7, 2);
    text += metric ? Digits(static_cast<float>(base::Val(speed)) * 1.61f + 0.5f) + " KPH "
                   : std::string(speed) + " MPH ";
    text += ShownTemperature(Mid(w, 11, 3)) + (metric ? "C " : "F ") + kDegreeSign;
    switch (Col(w, 15)) {
      case 'D':
        text += "Dp " + ShownTemperature(Mid(w, 16, 3)) + kDegreeSign;
        break;
      case 'R':
        text += std::string(1, Col(w, 16)) + "." + std::string(1, Col(w, 17)) + " in";
        break;
      default:
        text += "       ";
    }
  }
  ShowReadout(text, kLightBlue);
}

int WxAlarmTest(const base::Record80& record) {
  const auto& s = station;
  // 1.
  const PositFix fix = ReadPositRecord(record);
  const float reach_deg = s.alarm_range / 60.0f;
  if (!(std::fabs(fix.latitude - s.view_lat) < reach_deg &&
        std::fabs(fix.longitude - s.view_long) < reach_deg))
    return 0;
  bool alarm = false;
  // 2.
  if (record.At(53) == 'T') {
    const float temperature = static_cast<float>(base::Val(record.Get(54, 3)));
    if (temperature >= s.high_temp_limit || temperature < s.low_temp_limit) alarm = true;
  }
  // 3.
  if (record.At(48) == '/') {
    const float wind = static_cast<float>(base::Val(record.Get(49, 3)));
    if (s.wind_limit != 0 && wind >= s.wind_limit) alarm = true;
  }
  // 4.
  const int r = Instr(record.view(), 57, 'R');
  if (r >= 58 && r <= 63) {
    const float rain = static_cast<float>(base::Val(record.Get(r + 1, 2)));
    if (rain >= s.rain_limit) alarm = true;
  }
  return alarm ? 12 : 0;
}

void WxAlarmSettings() {
  auto& s = station;
  ShowAlarmLine();
  const std::string key =
      ui::MenuPrompt("Change settings: HighTEMP, LowTEMP, Rain, Wind, rAnge, CLEAR-alarm");
  if (key == "H") AskLimit("Enter High TEMP limit", s.high_temp_limit);
  if (key == "L") AskLimit("Enter Low TEMP limit", s.low_temp_limit);
  if (key == "R") AskLimit("Enter Rain limit in 10ths", s.rain_limit);
  if (key == "W") {
    AskLimit("Enter Wind alarm threshold", s.wind_limit);
    if (s.wind_limit == static_cast<float>(base::kTrappingOffWindAlarm)) base::SetTrapping(false);
  }
  if (key == "A") AskLimit("Enter Range in miles", s.alarm_range);
  if (key == "C") s.alarm_raised = base::kFalse;
  ShowAlarmLine();
}

}  // namespace zolt::decode

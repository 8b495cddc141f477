// Weather reports: U-II raw data and the weather alarm test; see weather.h.
//
// State changes: DecodeUII writes WxText, RainTen, RainHour and may bring
// NextPosit forward; RemoteWeather leaves NewPosit pending; ReadWxStation
// fills the update record from the own record.
#include "decode/weather.h"

#include <algorithm>
#include <cmath>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/state.h"
#include "base/station_events.h"
#include "base/time_of_day.h"
#include "decode/station_update.h"
#include "link/serial_link.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::decode {

using base::Col;
using base::Instr;
using base::Mid;
using base::MidFrom;

namespace {

using base::Now;

using platform::host;
using platform::PrintInRow;
using namespace platform::colour;

// Raw data is read while more than this many characters wait.
constexpr int kRawLineMinimum = 19;
// A weather station that never stops sending cannot hold the main loop
// longer than this many lines.
constexpr int kMostRawLines = 64;
constexpr int kRawLength = 15;
// Gauge value of another station's data: no rain fields.
constexpr float kRemoteGauge = 99;
constexpr std::string_view kOwnTag = "/U-II(auto)        ";
constexpr std::string_view kRemoteTag = "remote)       ";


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
  PrintInRow(1, ui::kReadoutColumn, "     Getting WX station data      ");
  // 2.
  const std::string line = LastRawLine();
  // 3.
  record = s.posit_list[0];
  // 4. The readout shows the reading just taken.
  if (line.size() == kRawLength) {
    const std::string text = DecodeUII(line, s.rain_gauge);
    record.Put(44, 37, text);
    if (s.grid_posits != base::kTrue) record.Put(19, 6, s.stamp_recv.substr(0, 6));
    base::ShowWeatherReadout(record);
  } else if (!line.empty()) {
    // 5. Anything else is the weather station's own message.
    ui::ShowReadout(line, kLightMagenta);
  }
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

}  // namespace zolt::decode

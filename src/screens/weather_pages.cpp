// The weather screens; see weather_pages.h.
//
// State changes: EnterWX writes the own record (entry 0) and MetricWx;
// WxAlarmSettings writes the alarm limits and AlarmRaised.
#include "screens/weather_pages.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/line_columns.h"
#include "base/number.h"
#include "base/state.h"
#include "base/time_of_day.h"
#include "platform/ega.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::screens {
namespace {

using base::Col;
using base::Mid;
using base::Now;
using base::On;
using base::Right;
using base::UpperChar;
using platform::host;
using platform::PrintInRow;
using ui::ShowReadout;
using namespace platform::colour;

constexpr char kDegreeSign = static_cast<char>(248);

// Callers that want rounding add 0.5 to the value first.
std::string Digits(double whole) { return std::to_string(static_cast<long>(base::Int(whole))); }

// The last `width` characters of `width` zeros followed by the text.
std::string ZeroFilled(std::string_view text, int width) {
  // "5" at width 3 becomes "005", an empty text "000", and "1234" keeps only "234". The result has
  // the asked width whatever was typed, which holds the record's columns in place.
  std::string filled(static_cast<std::size_t>(width), '0');
  filled += text;
  return std::string(Right(filled, width));
}

// The temperature form of a typed temperature or dew point: with MetricWx
// (set by a "C" at the end) the value is Celsius and becomes Fahrenheit. A
// minus sign in the field's fourth character blanks the third ("/T -5").
std::string TypedTemperature(std::string_view tag, std::string_view answer) {
  // The metric switch lives in the station state and nothing here turns it off again: a "C" on the
  // temperature also makes the dew point Celsius, and the readouts turn metric.
  auto& s = station;
  if (!answer.empty() && UpperChar(answer.back()) == 'C') s.wx_metric_entry = base::kTrue;
  const float value = static_cast<float>(base::Val(answer));
  // The 32.5 is the offset 32 plus a half for rounding: 20 Celsius gives 68.5 and is stored as
  // 068.
  const std::string number =
      On(s.wx_metric_entry) ? Digits(value * 1.8f + 32.5f) : std::string(base::Trim(base::Str(value)));
  std::string field = std::string(tag) + ZeroFilled(number, 3);
  // The tag takes two places, so "-5" first becomes "/T0-5" and then "/T -5". A value such as
  // "-12" fills all three places and needs no change.
  if (field[3] == '-') field[2] = ' ';
  return field;
}

// Asks one question of the typed weather; false when the program is to quit.
bool AskWeather(std::string_view question, std::string& answer) {
  // Trimmed so that the callers' look at the last character finds a typed C, K or S and not a
  // blank. An empty answer still returns true.
  answer = std::string(base::Trim(ui::Ask(question)));
  return !host().quit_requested;
}

// A typed limit; an empty or unreadable answer keeps the old one.
void AskLimit(std::string_view question, float& limit) {
  const std::string answer(base::Trim(ui::Ask(question)));
  if (answer.empty()) return;
  const double value = base::Val(answer);
  // Infinite, NaN or huge values leave the limit as it was.
  if (std::isfinite(value) && std::fabs(value) < 1e9) limit = static_cast<float>(value);
}

// The row is blanked first because a new limit may print shorter than the one it replaces.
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

// A temperature of a readout: as sent (Fahrenheit), or in Celsius.
std::string ShownTemperature(std::string_view text) {
  if (!On(station.wx_metric_entry)) return std::string(text);
  // The -17.26 is -32 * 0.555 plus a half for rounding: 68 Fahrenheit gives 20.48 and shows as 20.
  return Digits(static_cast<float>(base::Val(text)) * 0.555f - 17.26f);
}

}  // namespace

// The answers are gathered in strings and the own record is written only after the pressure
// question, so quitting before that leaves it untouched. The metric switch is the exception, since
// it is set as soon as a K or C is read.
void EnterWX() {
  auto& s = station;
  std::string answer;
  // 1.
  if (!AskWeather("Enter Wind direction", answer)) return;
  // A direction above 360 is treated as no answer and is stored as 000.
  if (base::Val(answer) > 360) answer.clear();
  const std::string direction = "_" + ZeroFilled(answer, 3);
  // 2.
  if (!AskWeather("Enter Wind speed in MPH (end with K if KPH)", answer)) return;
  if (!answer.empty() && UpperChar(answer.back()) == 'K') {
    // The K also makes the temperatures that follow Celsius, even without a C. 16 KPH becomes 10.4
    // and is stored as 010.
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
      // The S has to go before the filling, which keeps the last two characters: "3S" becomes
      // "/S03".
      answer.pop_back();
    }
    rain = tag + ZeroFilled(answer, 2);
  }
  // 6.
  if (!AskWeather("Barometric Pressure in tenths of Millibars (last 3 digits)", answer)) return;
  const std::string pressure = answer.empty() ? "" : "/B" + ZeroFilled(answer, 3);
  // 7.
  auto&& own = s.posit_list[0];
  // Direction, speed and temperature take 4 + 4 + 5 = 13 columns. The optional fields close up
  // from column 57, at most 22 of the 24 there, so a missing dew point lets the rain move into its
  // place.
  own.Put(44, 13, direction + speed + temperature);
  own.Put(57, 24, dew_point + pressure + rain + "/WX rept");
  // 8.
  if (!AskWeather("Enter any other WX conditions", answer)) return;
  auto&& latest = s.latest_list[0];
  const std::string callsign(latest.Get(1, 10));
  latest.Assign(callsign + s.stamp_recv + "@" + s.stamp_recv.substr(0, 6) + "/" + answer);
  // 9.
  s.posit_period = s.beacon_period = 15;
  // Both due times are set to now, so the new weather does not wait for the old schedule.
  s.next_posit = s.next_beacon = Now();
}

void ShowWx(int index) {
  if (index < 0 || index > base::kStationBound) return;
  ShowWxOf(station.posit_list[index]);
}

// Reads the layout EnterWX writes, counted from column 44: direction at 2-4, speed up to 8,
// temperature at 11-13 and the letter of the first optional field at 15. Stored values are MPH and
// Fahrenheit, and are converted here only for show.
void ShowWxOf(const base::Record80& record) {
  const bool metric = On(station.wx_metric_entry);
  const std::string_view w = record.From(44);
  std::string text = " " + std::string(record.Get(1, 9));
  // With NWS in the direction's place the text from position 9 is shown as it stands.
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
        // Rain is held in tenths, so "/R05" shows as "0.5 in".
        text += std::string(1, Col(w, 16)) + "." + std::string(1, Col(w, 17)) + " in";
        break;
      default:
        text += "       ";
    }
  }
  ShowReadout(text, kLightBlue);
}

// Handles one setting per call. Range answers to A because R is taken by Rain.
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
    // One particular wind limit doubles as a switch that turns error trapping off. The stored
    // limit is compared, so an empty answer with that value already in place does the same.
    if (s.wind_limit == static_cast<float>(base::kTrappingOffWindAlarm)) base::SetTrapping(false);
  }
  if (key == "A") AskLimit("Enter Range in miles", s.alarm_range);
  if (key == "C") s.alarm_raised = base::kFalse;
  ShowAlarmLine();
}

}  // namespace zolt::screens

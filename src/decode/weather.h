// Weather stations: the weather text a weather station's record carries
// from column 44 on, made from the raw hexadecimal data of a U-II weather
// station (the own one on the auxiliary port, or another station's raw
// data received in a packet), and the weather alarm limits every received
// report is tested against. The readout, the typed weather and the alarm
// settings are screens (screens/weather_pages.h).
//
// The weather text: "_" + wind direction (3) + "/" + speed mph (3) + "/T" +
// temperature F (3), then "/R" rain last hour, "/P" rain last 24 hours,
// "/S" snow, "/D" dew point, "/B" pressure as present, and a source tag
// ("/U-II(auto)", "/U-II(remote)", "/WX rept", "/NWS data").
#pragma once

#include <string>
#include <string_view>

#include "base/record.h"

namespace zolt::decode {

// Raw U-II data (15 characters; a non-hexadecimal digit counts 0) to the
// weather text. `rain_gauge` is RainGauge (100 or 10; 0 for none) for the
// own station, 99 for another station's data (no rain). Keeps the rain
// history of the own station, sets WxText and brings the own position
// report forward when the weather changed or the wind passed its limit.
std::string DecodeUII(std::string_view raw, float rain_gauge);

// Another station's raw data: the line from column `colon` (the ":" and the
// information field). Stored only for a station already known as a weather
// station ("_" in column 44); otherwise dropped.
void RemoteWeather(const std::string& line, int colon);

// Reads the own U-II on the auxiliary port: `record` becomes a copy of the
// own record, with the new weather when a 15-character line came (shown in
// the weather readout), or the device's own message shown on the top row.
// The caller applies it to entry 0.
void ReadWxStation(base::Record80& record);

// 12 when a weather report within AlarmRange of the map centre passes one
// of the alarm limits, 0 otherwise.
int WxAlarmTest(const base::Record80& record);

}  // namespace zolt::decode

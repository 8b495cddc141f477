// Reading a DF unit on the auxiliary port into the own record.
#include "nav/df_unit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/number.h"
#include "base/state.h"
#include "base/time_of_day.h"
#include "platform/host.h"
#include "platform/serial.h"
#include "ui/prompt.h"

namespace zolt::nav {

using base::Now;
using base::Record80;
using base::State;
using platform::host;
using platform::PrintAt;
using namespace platform::colour;

namespace {

struct BearingSums {
  float sin_sum = 0, cos_sum = 0;
  int count = 0;
  void Add(float angle_rad) {
    sin_sum += std::sin(angle_rad);
    cos_sum += std::cos(angle_rad);
    ++count;
  }
};

// One number of the Doppler unit's output: blanks and line ends before it
// are skipped; it ends at a comma, a blank, a line end or the last waiting
// character.
std::string ReadNumberField(platform::SerialPort& port) {
  std::string field;
  while (port.Available() > 0) {
    const char c = port.Read(1)[0];
    const bool separator = c == ',' || c == ' ' || c == '\r' || c == '\n';
    if (separator) {
      if (field.empty()) continue;
      break;
    }
    field += c;
  }
  return field;
}

// Doppler Systems unit: bearings in degrees, one number each.
BearingSums ReadDopplerUnit(platform::SerialPort& port) {
  BearingSums sums;
  while (port.Available() >= 6) {
    const std::string field = ReadNumberField(port);
    if (field.empty()) break;
    const float b = static_cast<float>(base::Val(field));
    if (b >= 361) continue;
    sums.Add(1.57068f - b / 57.3f);
  }
  return sums;
}

// The other design: one character per reading, sixteen directions.
BearingSums ReadLetterUnit(platform::SerialPort& port) {
  BearingSums sums;
  const std::string text = port.Read(port.Available());
  for (const char ch : text) {
    const int code = static_cast<unsigned char>(ch);
    int k = 0;
    if (code >= 64 && code <= 79) {
      k = code - 64;
    } else if (code >= 96 && code <= 111) {
      k = 112 - code;
    } else {
      continue;
    }
    sums.Add(1.57068f - k * 0.39267f);
  }
  return sums;
}

int Hits(float readings, float interval_s) {
  if (!(interval_s > 0)) return 8;
  return std::min(8, base::TruncatedInt(readings / interval_s));
}

// Bearing of the summed readings in degrees clockwise from north. Readings
// that meet exactly east or west of the vector (cos sum 0) point due north
// or south.
long MeanBearing(const BearingSums& sums) {
  if (sums.cos_sum == 0) return sums.sin_sum < 0 ? 180 : 360;
  const float base = sums.cos_sum > 0 ? 90 : 270;
  return static_cast<long>(base - std::atan(sums.sin_sum / sums.cos_sum) * 57.3f);
}

// Consistency 0..8 of n readings (8 when all alike). The sum of squares of
// n equal readings can come out a hair below n squared in single precision,
// which must still count as all alike.
int Quality(const BearingSums& sums) {
  const float n = static_cast<float>(sums.count);
  const float q = (sums.sin_sum * sums.sin_sum + sums.cos_sum * sums.cos_sum) / (n * n) * 8;
  return std::clamp(base::TruncatedInt(q + 1e-4f), 0, 8);
}

}  // namespace

std::string ReadDfUnit(Record80& own, float seconds_since_last) {
  State& s = station;
  auto& h = host();
  if (!h.aux_port) return "none";
  platform::SerialPort& port = *h.aux_port;
  // 1.
  while (port.Available() > 254) port.Read(80);
  if (port.Available() < 8 && h.driver) h.driver->Sleep(1);
  // 2-3.
  const bool doppler = s.df_on == 99;
  const BearingSums sums = doppler ? ReadDopplerUnit(port) : ReadLetterUnit(port);
  const int hits = doppler ? Hits(static_cast<float>(sums.count) * 4, s.aux_interval)
                           : Hits(static_cast<float>(sums.count), s.aux_interval);
  const std::string tag = doppler ? "/DSInc DF" : "/Q9DFX DF";
  // 4.
  if (sums.count == 0) return "none";
  long bearing = MeanBearing(sums);
  if (base::On(s.gps_on) || base::On(s.gps_via_tnc)) {
    bearing += static_cast<long>(base::Val(own.Get(45, 3)));
    if (bearing > 360) bearing -= 360;
  }
  const std::string df_text =
      base::ZeroPad(bearing, 3) + "/" + std::to_string(hits) + "0" + std::to_string(Quality(sums));
  // 5.
  own.SetAt(44, '\\');
  const std::string field = "/" + df_text + tag;
  own.Put(52, static_cast<int>(field.size()), field);
  PrintAt(1, 17, std::string(34, ' '));
  PrintAt(1, 17, " DF Bearing/Hits-Quality = " + df_text);
  h.ega.Box(132, 0, 402, s.row_height, kLightMagenta);
  ui::PresentDisplay();
  if (seconds_since_last > s.aux_xmit_period) s.next_posit = Now();
  return df_text;
}

}  // namespace zolt::nav

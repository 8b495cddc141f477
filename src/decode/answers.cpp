// Answers to what the station hears; see answers.h.
#include "decode/answers.h"

#include <algorithm>
#include <cmath>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/state.h"
#include "base/station_events.h"
#include "base/time_of_day.h"
#include "decode/station_update.h"
#include "ui/prompt.h"
#include "ui/station_rows.h"

namespace zolt::decode {

using base::Mid;
using base::Now;

// Returns without touching a timer when the station lies outside the area. The fixed columns of
// latitude, longitude and range are counted from `colon`.
void AnswerQuery(const std::string& line, int colon, int spread) {
  auto& s = station;
  // 1.
  if (base::SameText(s.screen_name, "VIEW")) ui::FrameStatusBand(4);
  // 2.
  float ref_lat = s.view_lat;
  float ref_long = s.view_long;
  // Kept for a query without an area: 8192 / 70 is 117 degrees, more than any latitude, so only
  // the longitude test can fail.
  float range = 8192;
  float query_lat = 0;
  float query_long = 0;
  const float f = base::On(s.hf_band) ? 2.0f : 1.0f;
  // 3.
  if (static_cast<int>(line.size()) > colon + 19) {
    const PositFix own = ReadPositRecord(s.posit_list[0]);
    ref_lat = own.latitude;
    ref_long = own.longitude;
    query_lat = static_cast<float>(base::Val(Mid(line, colon + 7, 6)));
    query_long = static_cast<float>(base::Val(Mid(line, colon + 14, 7)));
    // Longitudes are positive west: a signed +10 becomes -10, an unsigned one counts as west.
    query_long = base::On(s.query_signed_long) ? -query_long : std::fabs(query_long);
    range = static_cast<float>(base::Val(Mid(line, colon + 22, 4)));
    if (std::pow(8.0f, f) > range) spread = 0;
  }
  // 4.
  const float cos_view_lat = std::cos(s.view_lat * 3.14159265f / 180.0f);
  // A range of 140 allows 2 degrees of latitude; a range of 0 matches nothing, as the comparison
  // is strict.
  const bool in_area = std::fabs(ref_lat - query_lat) < range / 70.0f &&
                       std::fabs(ref_long - query_long) < range * cos_view_lat / 70.0f;
  if (!in_area) return;
  // 5.
  const float now = Now();
  // Gives 4 to 63 s, or 8 to 127 s with hf_band on; without spread just 4 or 8 s.
  float delay = 4.0f * f + static_cast<float>(base::Int(base::Rnd() * 60.0f * f)) * static_cast<float>(spread);
  s.next_beacon = s.next_posit = now + delay;
  delay += 4.0f;
  const int objects = std::clamp(static_cast<int>(base::RoundHalfAway(s.posit_count)), 0, base::kStationBound - 1);
  // Only timers due later are pulled in, one second apart: with delay now 8, object 3 goes to now
  // + 11.
  for (int i = 1; i <= objects; ++i)
    if (s.next_xmit[i] > now + delay) s.next_xmit[i] = now + delay + static_cast<float>(i);
  const int messages = std::clamp(static_cast<int>(base::RoundHalfAway(s.out_msg_count)), 0, base::kOutMsgBound);
  for (int j = 1; j <= messages; ++j)
    if (s.msg_next_xmit[j] > now + delay) s.msg_next_xmit[j] = now + delay + static_cast<float>(j) * 2.0f * f;
}

void CwAnnounce() {
  const auto& s = station;
  if (!base::On(s.cw_enabled)) return;
  // An empty list gives index 0, so record 0 is announced.
  const int newest = std::clamp(static_cast<int>(base::RoundHalfAway(s.all_count)), 0, base::kStationBound);
  const auto& entry = s.all_list[newest];
  ui::ShowStatus(6, entry.view());
  base::AnnounceInMorse("de " + std::string(entry.Get(1, 9)) + std::string(base::RTrim(entry.From(25))));
}

}  // namespace zolt::decode

// Station table operations: time stamps, clearing the lists, record positions.
#include "base/tables.h"

#include "base/number.h"
#include "base/state.h"
#include "platform/host.h"

namespace zolt::base {
namespace {

struct StampTime {
  int year, month, day, hour, minute;
};

// Moves the hour by whole hours, carrying into the day, month and year, so a
// UTC stamp near a month end stays a real date (the 31st + 1 is the 1st).
void ShiftHours(StampTime& t, int hours) {
  t.hour += hours;
  while (t.hour < 0) {
    t.hour += 24;
    if (--t.day < 1) {
      if (--t.month < 1) {
        t.month = 12;
        --t.year;
      }
      t.day = platform::DaysInMonth(t.year, t.month);
    }
  }
  while (t.hour >= 24) {
    t.hour -= 24;
    if (++t.day > platform::DaysInMonth(t.year, t.month)) {
      t.day = 1;
      if (++t.month > 12) {
        t.month = 1;
        ++t.year;
      }
    }
  }
}

// Degrees and minutes of a position field as one number.
float DegreesMinutes(const Record80& record, int degree_column, int degree_width) {
  const float degrees = static_cast<float>(Val(record.Get(degree_column, degree_width)));
  const float minutes = static_cast<float>(Val(record.Get(degree_column + degree_width, 5)));
  return degrees + minutes / 60.0f;
}

}  // namespace

void MakeStamps() {
  const platform::ClockReading now = platform::host().clock->Now();
  StampTime t{now.year, now.month, now.day, now.hour, now.minute};
  const bool utc_stamps = On(station.zulu_clock) || On(station.hf_band);
  if (!On(station.zulu_clock) && On(station.hf_band))
    ShiftHours(t, -static_cast<int>(Int(station.time_zone)));

  const std::string ddhhmm = ZeroPad(t.day, 2) + ZeroPad(t.hour, 2) + ZeroPad(t.minute, 2);
  station.stamp_recv = ddhhmm + " ";
  station.stamp_posit = "@" + ddhhmm + (utc_stamps ? "z" : "/");
  station.current_hour = t.hour;
}

void ClearLists() {
  auto& s = station;
  const int posits = static_cast<int>(RoundHalfEven(s.posit_count));
  const int latests = static_cast<int>(RoundHalfEven(s.latest_count));
  for (int i = 1; i <= posits && i <= kStationBound; ++i) s.posit_list[i].Blank();
  for (int i = 1; i <= latests && i <= kStationBound; ++i) s.latest_list[i].Blank();
  for (auto& slot : s.mail_ring) slot.Blank();
  for (auto& column : s.heard_counts) column.fill(0);
  s.special_mark.fill(0);
  s.posit_count = s.latest_count = s.all_count = 0;
  s.hour_index = 0;
  s.mail_ring_index = 0;
  s.alarm_index = -1;
  s.tracking_index = -1;
}

float RecordLatitude(const Record80& record) {
  const float latitude = DegreesMinutes(record, 26, 2);
  return record.At(33) == 'S' ? -latitude : latitude;
}

float RecordLongitude(const Record80& record) {
  const float longitude = DegreesMinutes(record, 35, 3);
  return record.At(43) == 'E' ? -longitude : longitude;
}

}  // namespace zolt::base

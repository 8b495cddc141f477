// The PC clock: the machine's local wall time (or a virtual time) plus an
// offset that setting the time or date moves, and the calendar arithmetic
// between broken-down readings and seconds.
#include "platform/clock.h"

#include <time.h>

#include <cmath>
#include <cstdint>

namespace zolt::platform {
namespace {

constexpr double kSecondsPerDay = 86400.0;
// The years the PC clock can be set to.
constexpr int kFirstYear = 1980, kLastYear = 2099;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days from 1970-01-01 to a civil date (proleptic Gregorian), counted in
// 400-year eras that start on 1 March so that the leap day ends a year.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

void CivilFromDays(int64_t days, ClockReading& r) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t day_of_era = days - era * 146097;
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t mp = (5 * day_of_year + 2) / 153;
  r.day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  r.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  r.year = static_cast<int>(year_of_era + era * 400 + (r.month <= 2));
}

class SystemTimeSource : public TimeSource {
 public:
  double NowSeconds() const override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    const ClockReading wall{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,    local.tm_hour,
                            local.tm_min,         local.tm_sec,     now.tv_nsec / 1e9};
    return ReadingToSeconds(wall);
  }
};

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

double ReadingToSeconds(const ClockReading& r) {
  const int64_t days = DaysFromCivil(r.year, r.month, r.day);
  return static_cast<double>(days) * kSecondsPerDay + r.hour * 3600.0 + r.minute * 60.0 + r.second +
         r.fraction;
}

ClockReading SecondsToReading(double seconds) {
  const double whole = std::floor(seconds);
  ClockReading r;
  r.fraction = seconds - whole;
  const auto total = static_cast<int64_t>(whole);
  int64_t days = total / 86400;
  int64_t of_day = total % 86400;
  if (of_day < 0) {
    of_day += 86400;
    --days;
  }
  CivilFromDays(days, r);
  r.hour = static_cast<int>(of_day / 3600);
  r.minute = static_cast<int>(of_day / 60 % 60);
  r.second = static_cast<int>(of_day % 60);
  return r;
}

std::unique_ptr<TimeSource> MakeSystemTimeSource() { return std::make_unique<SystemTimeSource>(); }

VirtualTimeSource::VirtualTimeSource(const ClockReading& start) : now_s_(ReadingToSeconds(start)) {}

Clock::Clock(std::unique_ptr<TimeSource> source) : source_(std::move(source)) {}

double Clock::NowSeconds() const { return source_->NowSeconds() + offset_s_; }

ClockReading Clock::Now() const { return SecondsToReading(NowSeconds()); }

float Clock::SecondsSinceMidnight() const {
  const double now_s = NowSeconds();
  const double since_midnight_s = now_s - std::floor(now_s / kSecondsPerDay) * kSecondsPerDay;
  // Rounding to single precision in the last few milliseconds of the day may
  // give 86400 itself; the day only ends at midnight, so stay just below it.
  constexpr float kEndOfDay = static_cast<float>(kSecondsPerDay);
  const float single = static_cast<float>(since_midnight_s);
  return single >= kEndOfDay ? std::nextafter(kEndOfDay, 0.0f) : single;
}

bool Clock::SetTimeOfDay(int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  const double now_s = NowSeconds();
  const double midnight_s = std::floor(now_s / kSecondsPerDay) * kSecondsPerDay;
  const double wanted_s = midnight_s + hour * 3600.0 + minute * 60.0 + second;
  offset_s_ += wanted_s - now_s;
  return true;
}

bool Clock::SetDate(int year, int month, int day) {
  if (year < kFirstYear || year > kLastYear || day < 1 || day > DaysInMonth(year, month)) return false;
  const double now_s = NowSeconds();
  const double into_day_s = now_s - std::floor(now_s / kSecondsPerDay) * kSecondsPerDay;
  const double wanted_s = static_cast<double>(DaysFromCivil(year, month, day)) * kSecondsPerDay + into_day_s;
  offset_s_ += wanted_s - now_s;
  return true;
}

}  // namespace zolt::platform

// The station's "PC clock": a source of time (the system clock, or a virtual
// clock for scripted runs) plus an offset the program may set, so that taking
// the time from a GPS works without touching the machine's own clock.
#pragma once

#include <cstdint>
#include <memory>

namespace zolt::platform {

// A broken-down reading of the PC clock.
struct ClockReading {
  int year = 1980;
  int month = 1;          // 1..12
  int day = 1;            // day of month 1..31
  int hour = 0;           // 0..23
  int minute = 0;         // 0..59
  int second = 0;         // 0..59
  double fraction = 0.0;  // part of a second, 0 <= fraction < 1
};

class TimeSource {
 public:
  virtual ~TimeSource() = default;
  // Seconds since 1970-01-01 00:00:00 of the local wall clock, as if that
  // wall clock were UTC (the PC clock knows nothing of time zones).
  virtual double NowSeconds() const = 0;
};

// System time source: the machine's local time.
std::unique_ptr<TimeSource> MakeSystemTimeSource();

// Virtual time source: starts at a given reading and only moves when told.
class VirtualTimeSource : public TimeSource {
 public:
  explicit VirtualTimeSource(const ClockReading& start);
  double NowSeconds() const override { return now_s_; }
  void Advance(double seconds) { now_s_ += seconds; }

 private:
  double now_s_;
};

class Clock {
 public:
  explicit Clock(std::unique_ptr<TimeSource> source);

  ClockReading Now() const;
  // Seconds since midnight, in single precision as the station keeps times.
  float SecondsSinceMidnight() const;
  // Absolute seconds of the PC clock (for intervals that cross midnight).
  double NowSeconds() const;

  // Setting the PC clock moves only the offset; the source stays as it is.
  // The time of day starts at a whole second; the date keeps the time of day.
  // A value out of range (25:00:00, 31 April) is refused: false, clock unchanged.
  bool SetTimeOfDay(int hour, int minute, int second);
  bool SetDate(int year, int month, int day);

  TimeSource& source() { return *source_; }

 private:
  std::unique_ptr<TimeSource> source_;
  double offset_s_ = 0.0;
};

// Conversions between readings and the seconds of a TimeSource: the
// proleptic Gregorian calendar counted from 1970-01-01 00:00:00, no time zones.
double ReadingToSeconds(const ClockReading& r);
ClockReading SecondsToReading(double seconds);

// Days in a month of a year (February 29 in leap years); 0 for a bad month.
int DaysInMonth(int year, int month);

}  // namespace zolt::platform

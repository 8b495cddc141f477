// NMEA-0183 sentences (GGA, GLL, RMC, VTG) turned into position records,
// with the open fix that waits for its VTG, the clock set from GPS time and
// the shared GPS/TNC port handed back to the TNC.
//
// Every field is read through clipped column helpers and cut at its own
// comma, so a short, long or garbled sentence can only set the bad flag;
// records are built from fixed-width pieces and stay in their columns.
#include "nav/nmea.h"

#include <algorithm>
#include <cmath>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "base/time_of_day.h"
#include "link/serial_link.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::nav {

namespace {

using base::Now;
using base::SecondsSince;
using base::kSecondsPerDay;

using base::Col;
using base::Instr;
using base::Mid;
using base::MidFrom;
using platform::host;

// A VTG sentence completes the open fix only this soon after it.
constexpr float kVtgWindow_s = 3;
// The pause after a GGA or GLL sentence, which lets the receiver's next
// sentence arrive.
constexpr float kFixPause_s = 0.2f;
// Field searches start within the first 99 columns of a line.
constexpr int kLastSearchColumn = 99;
// Where the decoder's notices go on the top row.
constexpr int kNoticeRow = 1;
constexpr int kNoticeColumn = 17;
// The largest course in degrees a record writes.
constexpr double kMaxCourse_deg = 360;

using platform::PrintAt;

// The field that starts at `column`: up to its comma, at most `width`
// characters, padded with blanks to the width so that a record built from
// it keeps its columns.
std::string FieldText(std::string_view line, int column, int width) {
  const std::string_view field = Mid(line, column, width);
  return base::Fit(field.substr(0, field.find(',')), static_cast<std::size_t>(width));
}

// The number in the field that starts at `column`, as the record's three
// digits: rounded, within 0 to `top` ("90.0" reads "090", "0.69" "001").
std::string RecordDigits(std::string_view line, int column, double top) {
  const std::string_view field = Mid(line, column, kLastSearchColumn);
  const double value = base::Val(field.substr(0, field.find(',')));
  const double kept = value > 0 ? std::min(value, top) : 0;  // also what no number reads as
  return base::ZeroPad(base::RoundHalfAway(kept), 3);
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The clock's minutes and seconds from a GPS time field (hhmmss), the hour
// kept from the PC clock: the PC keeps local time while GPS gives UTC. When
// the new minutes lie across an hour boundary from the clock (PC 14:59:58,
// GPS hh:00:01), the neighbouring hour is taken, so that a clock a few
// seconds off is not set back by almost an hour.
bool SetClockMinutes(std::string_view time_field) {
  const std::string_view digits = time_field.substr(0, 6);
  if (digits.size() < 6 || !AllDigits(digits)) return false;
  const int minute = static_cast<int>(base::Val(digits.substr(2, 2)));
  const int second = static_cast<int>(base::Val(digits.substr(4, 2)));
  if (minute > 59 || second > 59) return false;
  const platform::ClockReading pc = host().clock->Now();
  const int pc_s = pc.minute * 60 + pc.second;
  const int gps_s = minute * 60 + second;
  int hour = pc.hour;
  if (gps_s - pc_s > 1800 && hour > 0) hour -= 1;
  else if (pc_s - gps_s > 1800 && hour < 23) hour += 1;
  return host().clock->SetTimeOfDay(hour, minute, second);
}

// The own receiver's day from the program clock; when the PC keeps local
// time and the sentence's UTC hour is already past midnight for it, the day
// after (month ends not considered: 32 reads 01).
std::string DayOfFix(std::string_view time_field) {
  const auto& s = station;
  int day = host().clock->Now().day;
  const int hour = static_cast<int>(base::Val(time_field.substr(0, 2)));
  if (!base::On(s.zulu_clock) && static_cast<float>(hour) + s.time_zone < 0) {
    day += 1;
    if (day == 32) day = 1;
  }
  return base::ZeroPad(day, 2);
}

// The state of one sentence while it is decoded.
struct Sentence {
  const std::string& line;
  int colon;
  std::string callsign;
  std::string source_tag;
  char symbol;
  int found;
};

void ShowGgaData(const Sentence& sentence) {
  const auto& s = station;
  const std::string text = base::Fit(" GGA DATA:  " + std::string(MidFrom(sentence.line, sentence.colon + 8)), 80);
  PrintAt(s.bottom_row - 1, 1, text);
  ui::FrameRow(s.bottom_row - 1, 15);
}

// An earlier fix still open is handed over for the station update, so that
// a new GGA or GLL does not lose it.
void CommitOpenFix() {
  auto& s = station;
  if (std::lround(s.deferred_index) > -1 && s.deferred_pos_time != 0) {
    s.commit_record = s.deferred_record;
    s.commit_index = s.deferred_index;
  }
}

void StartFix() {
  station.gps_seen = base::kTrue;
  link::Pause(kFixPause_s);
  CommitOpenFix();
}

// Whether a record's columns 45-51 hold a course and speed in digits.
bool HoldsCourseAndSpeed(const base::Record80& record) {
  return AllDigits(record.Get(45, 3)) && record.At(48) == '/' && AllDigits(record.Get(49, 3));
}

// The course and speed a new GGA or GLL fix starts with: those of the
// station's present record when that is a fix of the same receiver that
// carried them (a receiver sending RMC or VTG in every burst), otherwise
// the sentence's "no course" text. A fix sentence carries no course, and
// without this each one would wipe the course the last burst gave.
std::string StartingCourseSpeed(const Sentence& sentence, std::string_view no_course) {
  if (sentence.found < 0) return std::string(no_course);
  const base::Record80& present = station.posit_list[sentence.found];
  if (present.Get(52, 5) != sentence.source_tag || !HoldsCourseAndSpeed(present))
    return std::string(no_course);
  return std::string(present.Get(45, 7));
}

// The record of a GGA or GLL fix, left open for its VTG sentence.
void OpenFix(const Sentence& sentence, std::string_view time_prefix, std::string_view position,
             std::string_view no_course, std::string_view status) {
  auto& s = station;
  std::string record = sentence.callsign;
  record += base::Fit(s.stamp_recv, 7);
  record += base::Fit(time_prefix, 8);
  record += position;
  record += sentence.symbol;
  record += StartingCourseSpeed(sentence, no_course);
  record += sentence.source_tag;
  record += status;
  s.deferred_record.Assign(record);
  s.deferred_pos_time = Now();
  s.deferred_index = static_cast<float>(sentence.found);
}

void DecodeGga(const Sentence& sentence) {
  const auto& line = sentence.line;
  StartFix();
  if (base::On(station.info_gga)) ShowGgaData(sentence);
  int column = sentence.colon + 7;
  const std::string time_prefix = NmeaTime(line, column);
  bool bad = false;
  const std::string position = NmeaLatLon(line, column, bad);
  if (bad) return;

  std::string status = Col(line, column + 2) == '1' ? "/GGA FIX" : "/Last gps fix";
  std::string altitude;
  column += 7;
  if (static_cast<int>(line.size()) > column) {
    bool missing = false;
    NextField(line, column, missing);
    const int altitude_start = column;
    NextField(line, column, missing);
    const int length = column - 1 - altitude_start;
    if (length > 0 && !missing) altitude = "/ALT=" + std::string(Mid(line, altitude_start, length));
  } else {
    status = "/PACCOMM 3.1 GGA ";
  }
  OpenFix(sentence, time_prefix, position, "GGA/NUL", status + altitude);
}

void DecodeGll(const Sentence& sentence) {
  auto& s = station;
  StartFix();
  std::string status = "/Last NMEA fix";
  int column = sentence.colon + 7;
  bool bad = false;
  const std::string position = NmeaLatLon(sentence.line, column, bad);
  if (bad) return;
  if (Mid(sentence.line, sentence.colon + 2, 2) == "LC") {
    status = "/Last LORAN fix";
    s.last_tag = "LOR:";
  }
  OpenFix(sentence, s.stamp_posit, position, "GLL/NUL", status);
}

// Whether the open fix is this sentence's station's and recent enough for
// a course sentence to complete it.
bool OpenFixIsFor(const Sentence& sentence) {
  const auto& s = station;
  return sentence.found > -1 && std::lround(s.deferred_index) == sentence.found && s.deferred_pos_time != 0 &&
         SecondsSince(s.deferred_pos_time) < kVtgWindow_s;
}

// Course and speed for the open fix of this station, when it is recent.
void DecodeVtg(const Sentence& sentence, bool& complete) {
  auto& s = station;
  if (base::On(s.gps_seen)) complete = true;
  if (!OpenFixIsFor(sentence)) return;
  const auto& line = sentence.line;
  int column = sentence.colon + 7;
  bool missing = false;
  NextField(line, column, missing);
  const int course_column = column;
  for (int i = 0; i < 4; ++i) NextField(line, column, missing);
  s.deferred_record.Put(45, 7, missing ? "VTG/ERR"
                                       : RecordDigits(line, course_column, kMaxCourse_deg) + "/" +
                                             RecordDigits(line, column, 999));
  s.vtg_done = base::kTrue;
}

void DecodeRmc(const Sentence& sentence, bool& complete, base::Record80& new_posit) {
  auto& s = station;
  s.gps_seen = base::kTrue;
  complete = true;
  const auto& line = sentence.line;
  int column = sentence.colon + 7;
  const std::string time_prefix = NmeaTime(line, column);
  bool bad = false;
  NextField(line, column, bad);
  if (Col(line, column) == 'V') bad = true;
  const std::string position = NmeaLatLon(line, column, bad);
  bool missing = false;
  NextField(line, column, missing);
  const int speed_column = column;
  NextField(line, column, missing);
  const std::string course_speed =
      missing ? "NUL/NUL"
              : RecordDigits(line, column, kMaxCourse_deg) + "/" + RecordDigits(line, speed_column, 999);
  if (bad) return;
  // The fix this burst opened (a GGA or GLL a moment before) takes the
  // course and speed, as from a VTG; the two are one fix, applied once.
  if (OpenFixIsFor(sentence)) {
    s.deferred_record.Put(45, 7, course_speed);
    s.vtg_done = base::kTrue;
    return;
  }
  std::string record = sentence.callsign;
  record += base::Fit(s.stamp_recv, 7);
  record += base::Fit(time_prefix, 8);
  record += position;
  record += sentence.symbol;
  record += course_speed;
  record += sentence.source_tag;
  record += "/RMC Fix";
  new_posit.Assign(record);
  s.posit_pending = base::kTrue;
}

// The station the sentence is for: found or added by its callsign. A blank
// callsign (a course sentence that follows no fix) names no station.
int StationOf(const std::string& callsign) {
  int found = base::FindPosit(callsign);
  if (found == -1 && !base::Trim(callsign).empty()) {
    base::AddPosit(callsign);
    found = static_cast<int>(std::lround(station.found_index));
  }
  return found;
}

}  // namespace

void NextField(std::string_view line, int& column, bool& bad) {
  if (column < 1 || column > kLastSearchColumn) {
    bad = true;
    PrintAt(kNoticeRow, kNoticeColumn, " Can't find comma ");
    column = 1;
    return;
  }
  const int comma = Instr(line, column, ',');
  if (comma == 0) {
    bad = true;
    return;
  }
  column = comma + 1;
  if (Col(line, column) == ',') bad = true;
}

std::string NmeaLatLon(std::string_view line, int& column, bool& bad) {
  std::string text;
  NextField(line, column, bad);
  text += FieldText(line, column, 7);
  NextField(line, column, bad);
  text += FieldText(line, column, 1) + "/";
  NextField(line, column, bad);
  text += FieldText(line, column, 8);
  NextField(line, column, bad);
  text += FieldText(line, column, 1);
  if (bad) {
    const std::string shown = " BAD NMEA L/L: " + base::Fit(text, 19);
    PrintAt(kNoticeRow, kNoticeColumn, shown);
    ui::FrameRow(kNoticeRow, 12, (kNoticeColumn - 1) * 8 - 1,
                     (kNoticeColumn - 1 + static_cast<int>(shown.size())) * 8);
  }
  return text;
}

std::string NmeaTime(std::string_view line, int& column) {
  auto& s = station;
  bool missing = false;
  NextField(line, column, missing);
  if (missing) return "*******/";
  const std::string field = FieldText(line, column, 6);
  if (base::On(s.timesync) && SetClockMinutes(field)) {
    s.timesync = base::kFalse;
    PrintAt(kNoticeRow, kNoticeColumn, " * PC now locked to GPS mins *");
    if (host().speaker) host().speaker->Beep();
  }
  return "@" + DayOfFix(field) + field.substr(0, 4) + "z";
}

void DecodeNmea(const std::string& line, int colon, std::string_view callsign, bool& complete,
                base::Record80& new_posit) {
  auto& s = station;
  // 1. The second line of a packet is a sentence of its own.
  s.trace_text = "In NMEA";
  const bool second_line = s.last_tag == "LN2:";
  if (second_line) colon = 0;
  if (colon < 0) colon = 0;
  // 2 - 3.
  Sentence sentence{line, colon, base::Fit(callsign, 10), colon > 4 ? "/raw*" : "/ZOLT", '/', -1};
  sentence.found = StationOf(sentence.callsign);
  sentence.symbol = base::SsidSymbol(sentence.found, static_cast<int>(std::lround(s.latest_index)));
  // 4. The type, whatever the talker.
  const std::string type(Mid(line, colon + 4, 3));
  if (!second_line) s.last_tag = base::Fit(type + ":", 4);
  // 5 - 9.
  if (type == "GGA") DecodeGga(sentence);
  else if (type == "GLL") DecodeGll(sentence);
  else if (type == "VTG") DecodeVtg(sentence, complete);
  else if (type == "RMC") DecodeRmc(sentence, complete, new_posit);
  // 10. Only the own receiver's sentences show that it has a fix.
  if (base::On(s.gps_seen) && sentence.found == 0) {
    s.own_pos_unset = base::kFalse;
    s.aux_last_read = Now();
  }
  // 11. A port shared with the TNC goes back to the TNC.
  if (base::On(s.hsp_on)) link::ReturnToTncSide();
  // 12.
  if (s.screen_name == "VIEW") ui::FrameStatusBand(3);
  s.trace_text = "Finished NMEA";
}

}  // namespace zolt::nav

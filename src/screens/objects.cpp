// Own objects, moved stations and the object prompts; see objects.h.
//
// Record columns edited here: 18 kind, 19-25 report time, 26-43 position,
// 44 symbol, 45-52 course/speed (or the area field, or PHG and DF fields),
// comment from 53 (from 45 when there is no course field, from 61 for a
// direction finder).
#include "screens/objects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "base/number.h"
#include "base/position_text.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "base/time_of_day.h"
#include "decode/station_update.h"
#include "files/config_file.h"
#include "link/serial_link.h"
#include "map/map_files.h"
#include "map/range_plots.h"
#include "map/symbols.h"
#include "platform/host.h"
#include "screens/hooked_station.h"
#include "ui/prompt.h"

namespace zolt::screens {
namespace {

using base::Record80;
using base::State;
using platform::host;
using platform::PrintInRow;

constexpr int kPositionTextSize = 18;
constexpr int kConfirmTries = 99;
constexpr float kMovedInterval_s = 5;
constexpr float kBadFormatWait_s = 2;
// Comment columns: after a course field, without one, after DF fields.
constexpr int kCommentAfterCourse = 53;
constexpr int kCommentAlone = 45;
constexpr int kCommentAfterDf = 61;

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

int Number(std::string_view digits) { return base::TruncatedInt(base::Val(digits)); }

bool Quitting() { return host().quit_requested; }

void Beep() { host().speaker->Beep(); }

// A question on the prompt row whose answer is typed from `input_column`,
// at most `max_chars` long and never past column 80.
std::string AskAt(std::string_view question, int input_column, int max_chars) {
  ui::PromptBox();
  PrintInRow(ui::PromptRow(), 2, question);
  host().ega.Locate(ui::PromptRow(), input_column);
  return ui::ReadAnswer(std::min(max_chars, 81 - input_column));
}

// A typed field of `width` characters. One character more is taken, so
// that an answer too long for the field reaches the field's check and is
// refused there, never cut to fit (a speed of 1000 stored as 100).
std::string AskField(std::string_view question, int input_column, int width) {
  return AskAt(question, input_column, width + 1);
}

void Preview(const Record80& record) {
  PrintInRow(station.bottom_row - 1, 1, " POS: " + std::string(record.Get(1, 74)));
  host().driver->Present();
}

// ---- Positions ----

// Latitude "DDMM.mmN" and longitude "DDDMM.mmW": digits where digits go,
// degrees and minutes within their range.
bool IsHalf(std::string_view half, int degree_digits, int max_degrees, std::string_view hemispheres) {
  const auto d = static_cast<size_t>(degree_digits);
  if (half.size() != d + 6 || half[d + 2] != '.' || hemispheres.find(half.back()) == std::string_view::npos)
    return false;
  const std::string_view degrees = half.substr(0, d);
  const std::string digits = std::string(half.substr(d, 2)) + std::string(half.substr(d + 3, 2));
  if (!AllDigits(degrees) || !AllDigits(digits)) return false;
  const int whole = Number(degrees);
  const double minutes = base::Val(half.substr(d, 5));
  return minutes < 60 && (whole < max_degrees || (whole == max_degrees && minutes == 0));
}

bool IsPositionText(std::string_view text) {
  if (text.size() != kPositionTextSize || text[8] != '/') return false;
  // Longitudes start with 0 or 1 (at most 180 degrees).
  return text[9] < '2' && IsHalf(text.substr(0, 8), 2, 90, "NS") && IsHalf(text.substr(9), 3, 180, "EW");
}

// An answer typed over a half of the position text: the half first reset
// to zeros (its hemisphere letter kept), the answer written from its start.
void TypeOver(std::string& text, size_t at, std::string_view zeros, std::string_view answer) {
  text.replace(at, zeros.size(), zeros);
  const std::string upper = base::Upper(answer);
  text.replace(at, upper.size(), upper);
}

std::string CursorPositionText() {
  const State& s = station;
  if (s.cursor_position_text.size() == kPositionTextSize) return s.cursor_position_text;
  const base::PositionText text = base::FormatPosition(s.cursor_lat, s.cursor_long, base::Minutes::kRounded);
  return text.latitude + "/" + text.longitude;
}

// ---- Course, speed and area ----

// A course or speed field where the record had none: the comment moves to
// column 53 and the field starts as "000/000/".
void OpenCourseField(Record80& record, int& comment_column) {
  if (comment_column != kCommentAlone) return;
  const std::string comment(record.From(kCommentAlone));
  record.Put(kCommentAfterCourse, 80, comment);
  record.Put(45, 8, "000/000/");
  comment_column = kCommentAfterCourse;
}

// A course of 0-360 or a speed of 0-999 as three digits; "" for an answer
// that is not such a number.
std::string ThreeDigits(std::string_view answer, int highest) {
  if (!AllDigits(answer) || answer.size() > 3 || Number(answer) > highest) return "";
  return base::ZeroPad(Number(answer), 3);
}

void AskCourseAndSpeed(Record80& record, int& comment_column, bool has_course) {
  const std::string course = has_course ? std::string(record.Get(45, 3)) : "";
  const std::string speed = has_course ? std::string(record.Get(49, 3)) : "";
  const std::string course_answer =
      AskField("Enter new COURSE (" + course + ")                          ", 24, 3);
  if (!course_answer.empty()) {
    if (const std::string digits = ThreeDigits(course_answer, 360); !digits.empty()) {
      OpenCourseField(record, comment_column);
      record.Put(45, 4, digits + "/");
    } else {
      Beep();
    }
  }
  Preview(record);
  const std::string speed_answer = AskField("Enter new SPEED  (" + speed + ")       ", 24, 3);
  if (!speed_answer.empty()) {
    if (const std::string digits = ThreeDigits(speed_answer, 999); !digits.empty()) {
      OpenCourseField(record, comment_column);
      record.Put(48, 5, "/" + digits + "/");
    } else {
      Beep();
    }
  }
  Preview(record);
}

// Extent of an area in one direction: from the map centre to the cursor.
int AreaExtent(float centre, float cursor) {
  const double extent = std::floor(std::sqrt(std::fabs(centre - cursor) * 6000 + 1));
  return static_cast<int>(std::min(extent, 99.0));
}

std::string AreaType() {
  const std::string shape = ui::MenuPrompt("Type of AREA:  Box, Circle, Line, Triangle");
  std::string type = shape == "B" ? "4" : shape == "C" ? "0" : shape == "L" ? "1" : shape == "T" ? "3" : "";
  if (type != "1" && ui::MenuPrompt("Fill it with color? (Y/N) (N)") == "Y" && !type.empty())
    type = std::to_string(Number(type) + 5);
  if (type == "1" && station.view_long < station.cursor_long) type = "6";
  return type;
}

// The colour of an area: "/" and a digit for 0-9, the two digits of 10-15;
// "" when none (or no colour) was given.
std::string AreaColour() {
  const std::string answer = AskField("Select dim colors (0 to 8),  or the Bright colors (9 to 15)", 63, 2);
  if (answer.empty()) return "";
  if (!AllDigits(answer) || answer.size() > 2 || Number(answer) > 15) {
    Beep();
    return "";
  }
  return answer.size() == 1 ? "/" + answer : answer;
}

void AskArea(Record80& record, int& comment_column) {
  const State& s = station;
  const int lat_extent = AreaExtent(s.view_lat, s.cursor_lat);
  const int lon_extent = AreaExtent(s.view_long, s.cursor_long);
  const std::string type = AreaType();
  const std::string course_field = type.empty() ? "" : type + base::ZeroPad(lat_extent, 2);
  const std::string colour = AreaColour();
  const std::string colour_field = colour.empty() ? "" : colour + base::ZeroPad(lon_extent, 2);
  if (course_field.empty() && colour_field.empty()) return;
  OpenCourseField(record, comment_column);
  record.Put(45, 8, course_field + colour_field);
  Preview(record);
}

// Whether columns 45-51 hold a power-height-gain or DF-signal field ("PHG"
// or "DFS" and four digits): a field in the place of course and speed,
// which a new comment goes after.
bool HoldsPhgOrDfs(const Record80& record) {
  const std::string_view tag = record.Get(45, 3);
  return (tag == "PHG" || tag == "DFS") && AllDigits(record.Get(48, 4));
}

// ---- Comment, time and the final question ----

void AskComment(Record80& record, int comment_column, bool direction_finder) {
  std::string question = "Enter new / modified comments ";
  if (direction_finder) {
    question += "for  this  Direction Finder? ";
  } else {
    question += comment_column != kCommentAlone ? "(or hit CR if same)? " : "(or hit CR)? ";
  }
  const std::string answer = AskAt(question, comment_column, 80);
  if (!answer.empty()) record.Put(comment_column, 81 - comment_column, answer);
  Preview(record);
}

// A report time typed as DDHHMM, zeros filled in from the left, with "z"
// (or "Z") at the end for UTC.
bool IsDayTime(std::string_view answer) {
  const bool zulu = !answer.empty() && (answer.back() == 'z' || answer.back() == 'Z');
  const std::string_view digits = zulu ? answer.substr(0, answer.size() - 1) : answer;
  if (!AllDigits(digits) || digits.size() > 6) return false;
  const std::string padded = base::ZeroPad(Number(digits), 6);
  return Number(padded.substr(0, 2)) <= 31 && Number(padded.substr(2, 2)) <= 23 && Number(padded.substr(4, 2)) <= 59;
}

void AskDayTime(Record80& record) {
  const std::string answer =
      AskField("Enter DAY-TIME (DDHHMM). ENTER if now, S if SAME, (end with z if ZULU)? ", 72, 7);
  if (answer.empty()) {
    record.Put(19, 7, std::string_view(station.stamp_posit).substr(1));
  } else if (answer == "S" || answer == "s") {
    return;
  } else if (IsDayTime(answer)) {
    const bool zulu = answer.back() == 'z' || answer.back() == 'Z';
    const std::string digits = base::ZeroPad(Number(answer), 6);
    if (zulu) {
      record.Put(19, 7, digits + "z");
    } else {
      record.Put(19, 6, digits);
    }
  } else {
    Beep();
  }
  Preview(record);
}

std::string Confirm() {
  std::string answer;
  for (int tries = 0; tries < kConfirmTries && !Quitting(); ++tries) {
    answer = base::Upper(AskAt("New position report correct and accurate (y/n)                           ", 48, 1));
    if (answer == "Y" || answer == "N") break;
    Beep();
  }
  return answer;
}

// The own position is kept in the configuration as soon as it is set, as
// the first-run answers are: the next start finds it without a SAVE.
void KeepOwnPosition() {
  if (files::WriteOwnPosition() != 0) return;
  ui::BoxedNotice(station.bottom_row - 4, platform::colour::kLightGreen,
                   base::Fit(" Your position is saved in " + files::ConfigFilePath(), 80));
}

// MoveStation steps 5-7: the record applied to entry `index`, due at once,
// the hook released and the entry shown.
void StoreMoved(int index, const Record80& record) {
  State& s = station;
  const bool hint_shown = base::On(s.own_pos_unset);
  if (index == 0) s.own_pos_unset = 0;
  s.update_record = record;
  s.found_index = static_cast<float>(index);
  decode::UpdateStation();
  s.xmit_interval[index] = kMovedInterval_s;
  s.next_xmit[index] = base::Now();
  if (index == 0) {
    s.posit_period = kMovedInterval_s;
    s.next_posit = base::Now();
  }
  s.hooked_index = -1;
  // The first-use hint on the map goes once the own position is set.
  if (hint_shown && index == 0 && s.screen_name == "MAP") map::ChooseMap();
  ShowHooked(index);
  if (index == 0) KeepOwnPosition();
}

void MoveTo(int index, const std::string& position_text) {
  State& s = station;
  if (index < 0 || index > base::CountWithin(s.posit_count, base::kPositCapacity)) return;
  Record80 copy = s.posit_list[index];
  copy.Put(26, kPositionTextSize, position_text);
  if (EditObject(copy) != "Y") return;
  if (index > 0) copy.SetAt(18, '+');
  StoreMoved(index, copy);
}

}  // namespace

void EnterLatLong(std::string& text) {
  const std::string original = text.size() == kPositionTextSize ? text : CursorPositionText();
  text = original;
  while (!Quitting()) {
    const std::string latitude = ui::Ask("Latitude (" + text.substr(0, 8) + ")", 8);
    if (!latitude.empty()) TypeOver(text, 0, "0000.00", latitude);
    const std::string longitude = ui::Ask("Longitude (" + text.substr(9) + ")", 9);
    if (!longitude.empty()) TypeOver(text, 9, "00000.00", longitude);
    if (IsPositionText(text)) return;
    ui::PromptBox();
    PrintInRow(ui::PromptRow(), 2, "BAD FORMAT! Pse include leading zeros...");
    Beep();
    host().driver->Present();
    link::Pause(kBadFormatWait_s);
    // Asked again from the text as it was, so that Enter keeps a good one.
    text = original;
  }
  text = original;
}

std::string EditObject(Record80& record) {
  Record80 work = record;
  Preview(work);
  // 1.
  std::string symbol(1, work.At(44));
  map::SymbolMenu(symbol);
  work.Put(44, 1, symbol);
  Preview(work);
  // 2.
  const char mark = work.At(48);
  const bool has_course = mark == '/' || mark == '@' || mark == '1';
  int comment_column = has_course || HoldsPhgOrDfs(work) ? kCommentAfterCourse : kCommentAlone;
  // 3-4.
  const char chosen = work.At(44);
  if (chosen == 'l') {
    AskArea(work, comment_column);
  } else {
    AskCourseAndSpeed(work, comment_column, has_course);
  }
  // 5.
  if (chosen == '\\') {
    map::EnterDfBearing(work, map::DfFor::kObject);
    comment_column = kCommentAfterDf;
    Preview(work);
  }
  // 6-8.
  AskComment(work, comment_column, chosen == '\\');
  AskDayTime(work);
  const std::string answer = Confirm();
  if (answer == "Y") record = work;
  ui::PromptBox();
  return answer;
}

void MoveStation(int index) { MoveTo(index, CursorPositionText()); }

void AddObject() {
  State& s = station;
  if (s.screen_name != "MAP") return;
  std::string position = CursorPositionText();
  EnterLatLong(position);
  const std::string name(base::Trim(ui::Ask("Enter callsign or object name to add", 9)));
  if (name.empty()) {
    PrintInRow(ui::PromptRow(), 1, std::string(80, ' '));
    ui::FrameRow(ui::PromptRow(), platform::colour::kBlack);
    return;
  }
  Record80 record(base::Fit(name, 10) + s.stamp_recv + s.stamp_posit + position + "/object");
  record.SetAt(18, '+');
  if (EditObject(record) != "Y") return;
  base::AddPosit(record.Get(1, 10));
  StoreMoved(base::Index(s.found_index), record);
}

void EnterMyPosition() {
  std::string position = CursorPositionText();
  EnterLatLong(position);
  MoveTo(0, position);
}

}  // namespace zolt::screens

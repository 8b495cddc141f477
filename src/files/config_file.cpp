// The configuration file; see config_file.h.
//
// Design: one table lists the 71 lines in file order with the form of each
// and the setting it holds. The writer and the reader both walk that table,
// so the two cannot disagree about which line holds what.
#include "files/config_file.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "base/errors.h"
#include "base/file_lines.h"
#include "base/number.h"
#include "base/state.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::files {
namespace {

using base::State;
using base::station;
using namespace platform::colour;

constexpr std::string_view kMaxPeriodNote = ", Maximum time period between packets";
constexpr std::string_view kDefaultMapList = "MAPLIST.ZOL";
constexpr int kFirstSavedView = 3;  // views of keys 3..9 are saved
constexpr float kLongestTimeZone_h = 24;

enum class Form {
  kOwnPosition,     // PositList(0), trailing blanks removed
  kOwnBeacon,       // LatestList(0), trailing blanks removed
  kMapList,         // MapListName, taken only when it names a map list
  kText,            // one text field
  kWholeText,       // the whole line
  kNumber,          // one number (or flag)
  kTimeZone,        // hours, taken when less than a day either way
  kMorseSpeed,      // words per minute, taken when above 0
  kMaxPeriod,       // number, then the note after a comma
  kReservedText,    // written empty, ignored
  kReservedNumber,  // written as 0, ignored
  kWeatherAlarms,   // six numbers in print zones
  kDigiPath,        // DigiPaths(index), trailing blanks removed
  kView,            // ViewKeys(index): latitude,longitude,range
};

struct Line {
  Form form;
  std::string* text = nullptr;
  float* number = nullptr;
  int index = 0;
};

Line Text(std::string& text) { return {Form::kText, &text}; }
Line Number(float& number) { return {Form::kNumber, nullptr, &number}; }

std::vector<Line> Layout(State& s) {
  std::vector<Line> lines = {
      {Form::kOwnPosition},                        // 1
      {Form::kOwnBeacon},                          // 2
      {Form::kMapList},                            // 3
      Text(s.tnc_port),                            // 4
      Text(s.link_mode),                           // 5
      Number(s.aea_tnc),                           // 6
      Number(s.kam_tnc),                           // 7
      Number(s.tnc_present),                       // 8
      Text(s.tnc_baud),                            // 9
      Number(s.loran_on),                          // 10
      Number(s.view_lat),                          // 11
      Number(s.view_long),                         // 12
      Number(s.view_range),                        // 13
      {Form::kMaxPeriod, nullptr, &s.max_period},  // 14
      {Form::kWholeText, &s.unproto_path},         // 15
      {Form::kReservedText},                       // 16
      Number(s.hf_band),                           // 17
      Number(s.gps_on),                            // 18
      Text(s.aux_port),                            // 19
      Number(s.gps_via_tnc),                       // 20
      Number(s.hsp_on),                            // 21
      Text(s.aux_baud),                            // 22
      Number(s.wx_on),                             // 23
      Number(s.rain_gauge),                        // 24
      Number(s.df_on),                             // 25
      Number(s.streets_on),                        // 26
      Number(s.aux_interval),                      // 27
      Number(s.aux_xmit_period),                   // 28
      Number(s.dgps_on),                           // 29
      Number(s.arnav_on),                          // 30
      {Form::kReservedNumber},                     // 31
      {Form::kReservedNumber},                     // 32
      {Form::kReservedNumber},                     // 33
      {Form::kReservedNumber},                     // 34
      {Form::kReservedNumber},                     // 35
      {Form::kTimeZone, nullptr, &s.time_zone},    // 36
      Number(s.zulu_clock),                        // 37
      Number(s.beacons_only),                      // 38
      Number(s.quiet_on),                          // 39
      Number(s.screen_saver_on),                   // 40
      Number(s.dx_mode),                           // 41
      {Form::kMorseSpeed, nullptr, &s.cw_speed},   // 42
      Number(s.cw_freq_on),                        // 43
      Number(s.dx_band),                           // 44
      Number(s.amtor_mode),                        // 45
      {Form::kWeatherAlarms},                      // 46
      Text(s.my_alias),                            // 47
  };
  // 48-60, then 61-67.
  for (int i = 1; i <= base::kDigiPathCount; ++i) lines.push_back({Form::kDigiPath, nullptr, nullptr, i});
  for (int k = kFirstSavedView; k <= base::kViewKeyCount; ++k)
    lines.push_back({Form::kView, nullptr, nullptr, k});
  // 68-70: the internet feed.
  lines.push_back(Text(s.feed_link));
  lines.push_back(Text(s.feed_passcode));
  lines.push_back({Form::kWholeText, &s.feed_filter});
  // 71: today's forms; an older file without the line keeps the classic forms.
  lines.push_back(Number(s.todays_forms));
  return lines;
}

// The six weather alarm settings in the order of their line.
std::vector<float*> WeatherAlarms(State& s) {
  return {&s.high_temp_limit, &s.low_temp_limit,  &s.rain_limit,
          &s.wind_limit,      &s.wx_metric_entry, &s.alarm_range};
}

// ---- Writing ----

std::string WriteLine(const Line& line, State& s) {
  switch (line.form) {
    case Form::kOwnPosition:
      return std::string(s.posit_list[0].Trimmed());
    case Form::kOwnBeacon:
      return std::string(s.latest_list[0].Trimmed());
    case Form::kMapList:
      return s.map_list_name;
    case Form::kText:
    case Form::kWholeText:
      return *line.text;
    case Form::kNumber:
    case Form::kTimeZone:
    case Form::kMorseSpeed:
      return base::NumForm(*line.number);
    case Form::kMaxPeriod:
      return base::NumForm(*line.number) + std::string(kMaxPeriodNote);
    case Form::kReservedText:
      return "";
    case Form::kReservedNumber:
      return base::NumForm(0);
    case Form::kWeatherAlarms: {
      std::vector<std::string> items;
      for (float* value : WeatherAlarms(s)) items.push_back(base::NumForm(*value));
      return base::PrintZones(items);
    }
    case Form::kDigiPath:
      return std::string(s.digi_paths[line.index].Trimmed());
    case Form::kView: {
      const base::ViewKey& v = s.view_keys[line.index];
      return base::Bare(v.lat) + "," + base::Bare(v.lon) + "," + base::Bare(v.range);
    }
  }
  return "";
}

// ---- Reading ----

// The first field of a line: up to its first comma.
std::string_view FirstField(std::string_view text) { return text.substr(0, text.find(',')); }

bool StartsWithMapList(std::string_view name) { return base::Upper(name.substr(0, 7)) == "MAPLIST"; }

void ReadOwnPosition(std::string_view text, State& s) {
  auto&& own = s.posit_list[0];
  own.Assign(text);
  own.Put(11, 6, s.stamp_recv.substr(0, 6));
  s.my_call = std::string(own.Get(1, 9));
}

// A saved view counts only with a range to show; otherwise it stays unsaved.
void ReadView(std::string_view text, base::ViewKey& view) {
  const std::vector<float> numbers = base::ReadNumbers(text, 3);
  base::ViewKey read;
  if (numbers.size() == 3 && numbers[2] > 0) read = {numbers[0], numbers[1], numbers[2]};
  view = read;
}

void ReadWeatherAlarms(std::string_view text, State& s) {
  const std::vector<float> numbers = base::ReadNumbers(text, 6);
  const std::vector<float*> settings = WeatherAlarms(s);
  for (std::size_t i = 0; i < numbers.size(); ++i) *settings[i] = numbers[i];
}

void ReadLine(const Line& line, std::string_view text, State& s) {
  switch (line.form) {
    case Form::kOwnPosition:
      ReadOwnPosition(text, s);
      break;
    case Form::kOwnBeacon:
      s.latest_list[0].Assign(text);
      break;
    case Form::kMapList: {
      const std::string_view name = base::Trim(text);
      s.map_list_name = StartsWithMapList(name) ? std::string(name) : std::string(kDefaultMapList);
      break;
    }
    case Form::kText:
      *line.text = std::string(base::Trim(text));
      break;
    case Form::kWholeText:
      *line.text = std::string(text);
      break;
    case Form::kNumber:
    case Form::kMaxPeriod:
      *line.number = base::ReadNumber(FirstField(text));
      break;
    case Form::kTimeZone: {
      const float hours = base::ReadNumber(FirstField(text));
      if (std::fabs(hours) < kLongestTimeZone_h) *line.number = hours;
      break;
    }
    case Form::kMorseSpeed: {
      const float wpm = base::ReadNumber(FirstField(text));
      if (wpm > 0) *line.number = wpm;
      break;
    }
    case Form::kReservedText:
    case Form::kReservedNumber:
      break;
    case Form::kWeatherAlarms:
      ReadWeatherAlarms(text, s);
      break;
    case Form::kDigiPath:
      s.digi_paths[line.index].Assign(text);
      break;
    case Form::kView:
      ReadView(text, s.view_keys[line.index]);
      break;
  }
}

// The view lines 11-13 read as numbers; a range that shows nothing keeps
// the range there was.
void KeepShowableRange(float range_before, State& s) {
  if (!(s.view_range > 0)) s.view_range = range_before;
}

// A file whose first line holds no callsign was never written whole (an
// empty file, a cut or overwritten one): it is told and taken as missing,
// so that the first-run questions make the station's settings again.
void ReportDamagedConfig() {
  const std::string name = station.config_name.substr(station.config_name.find_first_not_of('\\'));
  std::fprintf(stderr, "zolt: %s has no callsign on its first line; it is taken as missing\n", name.c_str());
  ui::BoxedNotice(
      station.bottom_row - 4, kLightRed,
      base::Fit(" " + name + " is damaged (no callsign on line 1): please answer the questions", 80));
  station.error_code = platform::file_error::kNotFound;
}

}  // namespace

std::vector<std::string> ConfigLines() {
  std::vector<std::string> out;
  for (const Line& line : Layout(station)) out.push_back(WriteLine(line, station));
  return out;
}

void ApplyConfigLines(const std::vector<std::string>& lines) {
  const std::vector<Line> layout = Layout(station);
  const float range_before = station.view_range;
  for (std::size_t i = 0; i < layout.size() && i < lines.size(); ++i)
    ReadLine(layout[i], PrintableOnly(lines[i]), station);
  KeepShowableRange(range_before, station);
}

std::string PrintableOnly(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) > '~') c = ' ';
  return out;
}

bool StartsWithCallsign(std::string_view line) {
  const std::string_view call = line.substr(0, line.find(' '));
  if (call.size() < 3 || call.size() > 9) return false;
  for (const char c : call)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) > '~' || c == ',') return false;
  return true;
}

void ReadConfig() {
  std::vector<std::string> lines;
  const int error = base::ReadLines(station.config_name, [&](const std::string& line) {
    lines.push_back(line);
    return lines.size() < static_cast<std::size_t>(kConfigLineCount);
  });
  if (error != 0) return;
  if (lines.empty() || !StartsWithCallsign(lines[0])) {
    ReportDamagedConfig();
    return;
  }
  ApplyConfigLines(lines);
}

// A file that holds the feed's passcode is the owner's alone, its scratch
// copy included.
platform::FileMode ConfigFileMode() {
  const std::string passcode(base::Trim(station.feed_passcode));
  const bool secret = !passcode.empty() && passcode != "-1";
  return secret ? platform::FileMode::kOwnerOutput : platform::FileMode::kOutput;
}

int WriteConfig() {
  station.home_lat = station.view_lat;
  station.home_long = station.view_long;
  station.home_range = station.view_range;
  return base::WriteLines(station.config_name, ConfigLines(), ConfigFileMode());
}

int WriteOwnPosition() {
  std::vector<std::string> lines = ConfigLines();
  if (platform::host().dir && platform::host().dir->Exists(station.config_name)) {
    std::vector<std::string> saved;
    base::ReadLines(station.config_name, [&](const std::string& line) {
      saved.push_back(line);
      return saved.size() < static_cast<std::size_t>(kConfigLineCount);
    });
    // Only the own record changes: settings changed since the last SAVE
    // stay unsaved, as the user left them.
    if (!saved.empty() && StartsWithCallsign(saved[0])) {
      saved[0] = lines[0];
      lines = std::move(saved);
    }
  }
  return base::WriteLines(station.config_name, lines, ConfigFileMode());
}

std::string ConfigFilePath() {
  const std::string name = station.config_name.substr(station.config_name.find_first_not_of('\\'));
  if (!platform::host().dir) return name;
  return (platform::host().dir->root() / name).string();
}

std::string ConfigNameWithExtension(const std::string& config_name, const std::string& answer) {
  std::string_view extension = base::Trim(answer);
  if (!extension.empty() && extension.front() == '/') extension.remove_prefix(1);
  const std::string three = extension.empty() ? "ZOL" : base::Upper(base::Fit(extension, 3));
  const std::size_t dot = config_name.find('.');
  return (dot == std::string::npos ? config_name + "." : config_name.substr(0, dot + 1)) + three;
}

void SaveConfig() {
  State& s = station;
  ui::BoxedNotice(s.bottom_row - 1, kYellow,
                   " You may specify a 3 char extension to your CFIG filename so that when you");
  ui::BoxedNotice(s.bottom_row, kYellow,
                   " invoke ZOLT from DOS, you can use a /XXX switch to choose your CFIG file.");
  const std::string answer = ui::Ask("Enter an alternate CFIGfile extension (ie, GPS,WX,HF,MOB, etc) (ZOL)");
  // A quit asked for while the question waited is no answer.
  if (platform::host().quit_requested) return;
  s.config_name = ConfigNameWithExtension(s.config_name, answer);
  ui::PromptBox();
  platform::host().ega.Locate(ui::PromptRow(), 1);
  platform::host().ega.Print(" Saving Config to " + s.config_name + "...");
  if (platform::host().driver) platform::host().driver->Present();
  WriteConfig();
}

}  // namespace zolt::files

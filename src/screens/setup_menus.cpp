// The CONTROLS and SETUP menus and the table tasks reached from the menus;
// see setup_menus.h.
//
// Each menu maps its answer letters to small functions; an answer without
// a function changes nothing. A typed number takes the numeric value of the
// answer (0 for text).
#include "screens/setup_menus.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "base/number.h"
#include "base/state.h"
#include "base/tables.h"
#include "base/time_of_day.h"
#include "link/feed.h"
#include "link/net_links.h"
#include "link/serial_link.h"
#include "link/tnc_setup.h"
#include "link/todays_forms.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "nav/grid.h"
#include "platform/ega.h"
#include "platform/host.h"
#include "screens/hooked_station.h"
#include "screens/info_screens.h"
#include "screens/list_screens.h"
#include "screens/morse.h"
#include "ui/prompt.h"

namespace zolt::screens {
namespace {

using base::Flag;
using base::Now;
using base::On;
using base::kFalse;
using base::kTrue;
using platform::host;
using platform::PrintInRow;
using namespace platform::colour;
using Action = void (*)();
using Answers = std::map<std::string, Action, std::less<>>;

void Invert(float& flag) { flag = Flag(!On(flag)); }

void Present() {
  if (host().driver) host().driver->Present();
}

// Runs the action of a menu's answer; returns the answer.
std::string RunMenu(std::string_view text, const Answers& answers) {
  const std::string answer = ui::MenuPrompt(text);
  if (const auto it = answers.find(answer); it != answers.end()) it->second();
  return answer;
}

// A question whose answer is typed at a fixed column of the prompt row.
std::string AskAtColumn(std::string_view question, int column) {
  ui::PromptBox();
  host().ega.Print(question);
  host().ega.Locate(ui::PromptRow(), column);
  return ui::ReadAnswer(platform::Ega::kColumns - column);
}

bool Answered(std::string_view answer) { return !base::Trim(answer).empty(); }

// ---- CONTROLS ----

void BeaconsOnlyControl() {
  station.beacons_only = kTrue;
  station.dx_mode = kFalse;
}

void OtherPacketsControl() {
  station.beacons_only = kFalse;
  station.dx_mode = kFalse;
}

void DeadReckoningControl() { Invert(station.dr_on); }

void FadeControl() {
  Invert(station.fade_on);
  if (!On(station.fade_on)) station.fade_off_time = Now();
}

void LogControl() { Invert(station.log_on); }
void PositionFilterControl() { Invert(station.pos_filter); }
void UplinksControl() { Invert(station.uplinks_on); }
void TransmitControl() { Invert(station.xmt_on); }

// HF and VHF: the default paths follow the band ("NONE" on HF, "RELAY" on
// VHF, or WIDE1-1,WIDE2-1 with today's forms). The TNC learns the new path and alias when the path changed; a KAM
// selects its HF or VHF port by the initialisation.
void SwitchBand(bool hf) {
  auto& s = station;
  const std::string before = s.unproto_path;
  s.hf_band = Flag(hf);
  if (hf && link::IsVhfDefaultPath(s.unproto_path)) s.unproto_path = "NONE";
  if (!hf && s.unproto_path.rfind("NONE", 0) == 0) s.unproto_path = link::VhfDefaultPath();
  if (s.unproto_path != before || On(s.kam_tnc)) link::InitTnc();
}

void HfControl() { SwitchBand(true); }
void VhfControl() { SwitchBand(false); }

// DX cluster mode on: the whole world and Morse announcements; off: the
// home view and the beacon list, HeaderList freed of the DX mail lines.
void DxModeSwitch() {
  auto& s = station;
  if (On(s.dx_mode)) {
    s.dx_mode = kFalse;
    s.cw_enabled = kFalse;
    s.beacons_only = kTrue;
    s.view_lat = s.home_lat;
    s.view_long = s.home_long;
    s.view_range = s.home_range;
    const int count =
        static_cast<int>(std::clamp(s.latest_count, 0.0f, static_cast<float>(base::kLatestCapacity)));
    for (int i = 1; i <= count; ++i) s.header_list[i].Blank();
  } else {
    s.dx_mode = kTrue;
    s.cw_enabled = kTrue;
    s.beacons_only = kFalse;
    s.view_long = 0;
    s.view_lat = 15;
    s.view_range = 8192;
  }
}

void CwEnable() { station.cw_enabled = kTrue; }
void CwDisable() { station.cw_enabled = kFalse; }

// The DX frequency in the announcements only means something in DX mode.
void CwFrequency() {
  if (On(station.dx_mode)) Invert(station.cw_freq_on);
}

// A speed of 0 or less would make every Morse element endless: such an
// answer keeps the speed as it was.
void CwSetSpeed() {
  ShowStatusLines();
  const double speed = base::Val(ui::Ask("Speed in WPM"));
  if (speed > 0) station.cw_speed = static_cast<float>(speed);
  ShowStatusLines();
}

// The Morse test: "test de" and the own callsign.
void CwTest() { SendMorse("test de " + std::string(base::RTrim(station.posit_list[0].Get(1, 10)))); }

void CwCommands() {
  static const Answers answers = {
      {"E", CwEnable}, {"D", CwDisable}, {"F", CwFrequency}, {"S", CwSetSpeed}, {"T", CwTest}};
  RunMenu("CW COMMANDS:  Enable,  Disable,  FREQ(dx), Setspeed, Test", answers);
}

const Answers& ControlAnswers() {
  static const Answers answers = {
      {"B", BeaconsOnlyControl}, {"O", OtherPacketsControl}, {"R", DeadReckoningControl},
      {"F", FadeControl},        {"G", LogControl},          {"P", PositionFilterControl},
      {"U", UplinksControl},     {"X", TransmitControl},     {"W", CwCommands},
      {"D", DxModeSwitch},       {"H", HfControl},           {"V", VhfControl}};
  return answers;
}

// ---- SETUP: OTHER SETTINGS ----

void BeepsSetting() { Invert(station.quiet_on); }
void ScreenSaverSetting() { Invert(station.screen_saver_on); }

void MagVarSetting() {
  const double value = base::Val(ui::Ask("Enter your magnetic variation in degrees (W is -)"));
  station.mag_var = static_cast<float>(std::trunc(value));
  ui::BoxedNotice(station.bottom_row - 3, kYellow,
                   "MagVar only corrects Magnetic DF BEAM HEADINGS to TRUE.  All ZOLT is TRUE!");
}

// A zone of a day or more would put every time stamp outside the day (and
// would not read back from the configuration): such an answer is not taken.
void TimeZoneSetting() {
  const double zone = base::Val(ui::Ask("Enter new time zone (-5 = EST)"));
  if (std::fabs(zone) < 24) station.time_zone = static_cast<float>(zone);
}

void OtherSettingsMenu() {
  static const Answers answers = {
      {"B", BeepsSetting}, {"M", MagVarSetting}, {"S", ScreenSaverSetting}, {"Z", TimeZoneSetting}};
  RunMenu("OTHER SETTINGS:  Beeps,  MagVar,  ScreenSaver,  Zone", answers);
}

// ---- SETUP: GPS OPTIONS ----

void ArnavOption() { station.arnav_on = kTrue; }
void DgpsOption() { Invert(station.dgps_on); }
void InfoGgaOption() { Invert(station.info_gga); }
void StreetsOption() { station.streets_on = kTrue; }
void TimesyncOption() { station.timesync = kTrue; }

void HspOption() {
  station.hsp_on = kTrue;
  station.gps_via_tnc = kTrue;
}

void NoGpsOption() {
  station.hsp_on = kFalse;
  station.gps_via_tnc = kFalse;
  station.gps_on = kFalse;
}

void SpmOption() { station.gps_via_tnc = kTrue; }

void GpsOptionsMenu() {
  static const Answers answers = {{"A", ArnavOption},   {"D", DgpsOption},    {"H", HspOption},
                                  {"I", InfoGgaOption}, {"K", StreetsOption}, {"N", NoGpsOption},
                                  {"S", SpmOption},     {"T", TimesyncOption}};
  RunMenu("GPS OPTIONS:  ARNAV, DGPS, HSP, InfoGGA, Klynas, No-GPS, SPM, Timesync", answers);
}

// ---- SETUP: MODE OPTIONS ----

void AmtorOption() { Invert(station.amtor_mode); }
void SlaveOption() { Invert(station.hear_own); }

// The stamp field (columns 18-25) of the own records: "@", the cursor's
// locator and "]" while own positions go out as grid squares, the own
// position then carrying the beacon text as its comment; otherwise the
// report time stamp.
void RefreshOwnGridReport() {
  auto& s = station;
  auto&& own_posit = s.posit_list[0];
  auto&& own_beacon = s.latest_list[0];
  if (On(s.grid_posits)) {
    const std::string field = "@" + nav::MaidenheadLocator(s.cursor_lat, s.cursor_long) + "]";
    own_posit.Put(18, 8, field);
    own_beacon.Put(18, 8, field);
    own_posit.Put(45, 36, own_beacon.From(26));
  } else {
    own_posit.Put(18, 8, s.stamp_posit);
    own_beacon.Put(18, 8, s.stamp_posit);
  }
}

// Own positions as grid squares list the other packets too.
void GridSquareOption() {
  auto& s = station;
  Invert(s.grid_posits);
  s.posit_page = 0;
  s.beacons_only = On(s.grid_posits) ? kFalse : kTrue;
  RefreshOwnGridReport();
}

// Special-event mode sends to another destination: the TNC learns its
// unproto command again.
void IgnoreOption() {
  auto& s = station;
  Invert(s.spcl_mode);
  if (On(s.spcl_mode)) {
    s.dx_mode = kFalse;
    s.beacons_only = kTrue;
  }
  link::InitTnc();
  ShowControlsLine();
}

// Returns "DoPos" after the Grid-square answer.
std::string ModeOptionsMenu() {
  static const Answers answers = {
      {"A", AmtorOption}, {"G", GridSquareOption}, {"I", IgnoreOption}, {"S", SlaveOption}, {"W", WideAlias}};
  const std::string answer = RunMenu("MODE OPTIONS:  Amtor,  Grid-square,  Ignore,  Slave,  WIDE", answers);
  return answer == "G" ? "DoPos" : "";
}

// ---- WIDE alias ----

void WideExplanation() {
  static const char* const kLines[] = {
      " SETTING YOUR TNC ALIAS TO WIDE:",
      "",
      " Your TNC alias (MYALIAS) may be set to WIDE for the present run.  It stays",
      " WIDE even after you leave ZOLT, unless you initialize the TNC with Alt-S",
      " (TNC).  While it is WIDE, your own symbol shows in green.",
      "",
      " Only stations that are WELL SITUATED (high, in the clear, on the air all",
      " the time) should act as WIDE area digipeaters.  A poorly placed WIDE digi",
      " only adds collisions and slows the whole network down.",
      "",
      " The setting is not saved: repeat this command at each start of ZOLT.",
  };
  auto& ega = host().ega;
  ega.Cls();
  int row = 2;
  for (const char* line : kLines) PrintInRow(row++, 1, line);
  ega.Box(0, 0, platform::Ega::kWidth - 1, row * station.row_height, kLightCyan);
}

void TncCommand(std::string_view text) {
  link::SendTnc(text);
  link::TncPause(0.02f);
}

void BecomeWide() {
  auto& s = station;
  const int bottom = s.bottom_row;
  PrintInRow(bottom - 7, 64, "Y");
  PrintInRow(bottom - 5, 1, "YOU ARE NOW WIDE!  To change back from WIDE, please TALK to TNC using Ctrl-T");
  PrintInRow(bottom - 4, 1, "and set MYA RELAY, or hit ctrl-I to re-initialize your TNC.");
  Present();
  link::SendCtrlC();
  link::TncPause(0.02f);
  TncCommand("MYA WIDE");
  TncCommand("conv");
  PrintInRow(1, 60, std::string(21, ' '));
  s.posit_list[0].Put(45, 35, "WIDE area ZOLT digi (manually set) ");
  s.my_alias = "WIDE";
}

// ---- PosRate ----

constexpr float kMinTransmitPeriod_s = 10;

// The refresh period holds to what the device needs: 1 s with a DF unit,
// 5 s with a weather station, a GPS or the street-map output.
void HoldRefreshMinimums() {
  auto& s = station;
  if (On(s.df_on)) s.aux_interval = std::max(s.aux_interval, 1.0f);
  if (On(s.wx_on) || On(s.gps_on) || On(s.streets_on)) s.aux_interval = std::max(s.aux_interval, 5.0f);
}

// ---- Find ----

constexpr int kListPageEntries = 16;
constexpr int kFirstListRow = 6;

// The last entry 1..count whose callsign begins with `prefix` (compared in
// upper case), or -1.
template <typename List>
int LastEntryStartingWith(const List& list, float count, std::string_view prefix) {
  const int last = static_cast<int>(std::clamp(count, 0.0f, static_cast<float>(list.size() - 1)));
  for (int i = last; i >= 1; --i)
    if (base::Upper(list[i].Get(1, static_cast<int>(prefix.size()))) == prefix) return i;
  return -1;
}

float PageOf(int entry) { return static_cast<float>(entry / kListPageEntries * kListPageEntries); }

// Off the map the station is shown on the list it is in, its row framed.
void ShowFoundInList(int posit_index, int latest_index) {
  auto& s = station;
  int entry = 0;
  float page = 0;
  if (posit_index >= 0 && (s.screen_name == "POSITS" || latest_index < 0)) {
    entry = posit_index;
    s.posit_page = page = PageOf(entry);
    ShowPosits();
  } else {
    entry = latest_index;
    s.latest_page = page = PageOf(entry);
    if (s.screen_name == "LSH") {
      ShowHeardLog();
    } else if (s.screen_name == "LSD") {
      ShowDigipeaters();
    } else {
      ShowLatest();
    }
  }
  const int rows_down = entry - static_cast<int>(page) + 1;
  ui::FrameRow(kFirstListRow - 1 + rows_down, kYellow);
  Present();
  // The cursor mark goes onto the row and the list's command menu opens.
  MoveListCursor(rows_down);
  if (s.screen_name == "POSITS") {
    PositCommands(entry);
  } else {
    s.latest_index = static_cast<float>(entry);
    if (posit_index >= 0) s.hooked_index = static_cast<float>(posit_index);
    LatestCommands();
  }
}

// On the map the cursor moves to a station with a position; a station only
// heard is named above the status rows.
void ShowFoundOnMap(int posit_index, int latest_index) {
  if (posit_index >= 0) {
    // The cursor goes there (the map is not recentred) and the panel shows it.
    ShowHooked(posit_index);
    return;
  }
  ShowHeardOnly(latest_index);
}

// A grid square answer ("[FM18"): the map centre moves to the square, the
// range to 64 or 512 miles when it was outside those, and the square is
// marked at the centre.
bool FindGridSquare(const std::string& answer) {
  auto& s = station;
  std::string line = ":" + answer + "]";
  const nav::GridSquare square = nav::ParseGdSq(line, 1, s.my_call);
  if (square.position.empty()) return false;
  base::Record80 record;
  record.Put(25, square.position.size(), square.position);
  s.view_lat = base::RecordLatitude(record);
  s.view_long = base::RecordLongitude(record);
  if (s.view_range < 128) s.view_range = 64;
  if (s.view_range > 512) s.view_range = 512;
  map::ChooseMap();
  const int x = map::Pixel(map::ProjectX(s.view_long));
  const int y = map::Pixel(map::ProjectY(s.view_lat));
  host().ega.Box(x - 4, y - 4, x + 4, y + 4, kYellow);
  Present();
  return true;
}

void NotFound(const std::string& answer) {
  ui::PromptBox();
  host().ega.Print("STATION " + answer + " NOT FOUND!");
  ui::FrameRow(ui::PromptRow(), kLightRed);
  host().speaker->Beep();
  Present();
}

}  // namespace

void FindStation() {
  auto& s = station;
  const std::string answer = base::Upper(base::Trim(ui::Ask("Enter CALLSIGN or [GridSquare")));
  // An empty answer would match every station: it finds nothing.
  if (answer.empty()) {
    ClearPromptRow();
    return;
  }
  if (answer[0] == '[') {
    if (answer.size() <= 3 || !FindGridSquare(answer)) NotFound(answer);
    return;
  }
  const int latest_index = LastEntryStartingWith(s.latest_list, s.latest_count, answer);
  const int posit_index = LastEntryStartingWith(s.posit_list, s.posit_count, answer);
  s.latest_index = static_cast<float>(latest_index);
  s.found_index = static_cast<float>(posit_index);
  if (latest_index < 0 && posit_index < 0) {
    NotFound(answer);
    return;
  }
  ClearPromptRow();
  if (s.screen_name == "MAP") {
    ShowFoundOnMap(posit_index, latest_index);
  } else {
    ShowFoundInList(posit_index, latest_index);
  }
}

std::string ControlsMenu() {
  ShowControlsLine();
  const std::string answer = RunMenu(
      "CONTROLS:   Bcns, DX, Fade, HF, loG, Othr, PosFil, dR, Xmt, Uplnks, VHF, cW", ControlAnswers());
  ShowControlsLine();
  return answer;
}

namespace {

// A link answer: the first word as typed; "N" (or "NONE") for none.
std::string LinkAnswer(std::string_view answer) {
  std::string_view text = base::Trim(answer);
  text = text.substr(0, text.find(' '));
  const std::string upper = base::Upper(text);
  return upper == "N" || upper == "NONE" ? "NONE" : std::string(text);
}

}  // namespace

void LinksMenu() {
  auto& s = station;
  const std::string answer = ui::MenuPrompt("LINKS:  Feed, Gps, Passcode, Tnc");
  if (answer == "T") {
    ui::BoxedNotice(s.bottom_row, platform::colour::kLightCyan,
                     " COM1:  /dev/ttyUSB0  kiss:/dev/ttyUSB0:9600  kiss-tcp:host:8001  feed:host:14580");
    const std::string link = LinkAnswer(ui::Ask("Enter the TNC link"));
    if (link.empty()) return;
    s.tnc_port = link;
    s.tnc_present = base::Flag(link != "NONE");
    platform::host().tnc_port.reset();
    if (base::On(s.tnc_present) && link::OpenTncPort()) link::InitTnc();
  } else if (answer == "G") {
    ui::BoxedNotice(s.bottom_row, platform::colour::kLightCyan, " COM2:  /dev/ttyACM0  gpsd:host:2947  None");
    const std::string link = LinkAnswer(ui::Ask("Enter the GPS link"));
    if (link.empty()) return;
    s.aux_port = link;
    s.gps_on = base::Flag(link != "NONE");
    platform::host().aux_port.reset();
    if (base::On(s.gps_on)) link::OpenAuxPort();
  } else if (answer == "F") {
    const std::string link = LinkAnswer(ui::Ask("Internet feed beside the TNC (feed:host:14580 or None)"));
    if (link.empty()) return;
    s.feed_link = link == "NONE" ? link : link::FeedLinkName(link);
    link::OpenFeedBeside();
  } else if (answer == "P") {
    // The passcode is never shown: Y computes it from the callsign.
    const std::string code = base::Upper(base::Trim(ui::Ask("Send to the feed? Y for yes, N to receive only")));
    s.feed_passcode = code == "Y" ? std::to_string(link::FeedPasscode(base::Trim(s.my_call))) : "-1";
    link::OpenFeedBeside();
  }
}

// The setting "Today's forms": the own packets with today's data-type
// characters (on) or in exactly the classic forms (off).
void TodaysFormsSetting() {
  auto& s = station;
  Invert(s.todays_forms);
  ui::BoxedNotice(s.bottom_row - 3, kYellow,
                   On(s.todays_forms) ? " Today's forms ON: msgs, acks, objects with : and ;  beacon as > status "
                                      : " Today's forms OFF: msgs, acks, objects and beacon in the classic forms ");
}

std::string SetupMenu() {
  std::string result;
  const std::string answer =
      ui::MenuPrompt("SETUP:  GPS..., Links..., Modes..., Other..., POSrate, SAVE, TNC, Forms");
  if (answer == "F") {
    TodaysFormsSetting();
  } else if (answer == "L") {
    LinksMenu();
  } else if (answer == "T") {
    // Asked for by the user, a TNC shown absent because its port would
    // not open is tried again.
    if (station.tnc_port != "NONE") station.tnc_present = kTrue;
    link::InitTnc();
  } else if (answer == "P") {
    PosRate();
  } else if (answer == "S") {
    result = "SAVE";
  } else if (answer == "O") {
    OtherSettingsMenu();
  } else if (answer == "G") {
    GpsOptionsMenu();
  } else if (answer == "M") {
    result = ModeOptionsMenu();
  }
  PrintInRow(station.bottom_row, 1, std::string(platform::Ega::kColumns, ' '));
  ShowStatusLines();
  return result;
}

void PosRate() {
  auto& s = station;
  // 1. A GPS that shares the TNC port without switching has no refresh
  // period of its own.
  if (!(On(s.gps_via_tnc) && !On(s.hsp_on))) {
    const std::string refresh = AskAtColumn("Enter desired GPS/LORAN/WX/DF screen refresh period in secs (" +
                                                base::NumForm(s.aux_interval) + ") ",
                                            68);
    if (Answered(refresh)) s.aux_interval = static_cast<float>(base::Val(refresh));
  }
  HoldRefreshMinimums();
  // 2.-3. The own position goes out now, then at half the period as
  // answered; the period itself is held to its minimum afterwards.
  const std::string transmit = AskAtColumn(
      "Enter transmit period for your GPS/WX/DF packet in secs (" + base::NumForm(s.aux_xmit_period) + ") ",
      65);
  if (Answered(transmit)) {
    s.aux_xmit_period = static_cast<float>(base::Val(transmit));
    s.next_posit = Now();
    s.posit_period = static_cast<float>(base::Int(s.aux_xmit_period / 2));
  }
  s.aux_xmit_period = std::max(s.aux_xmit_period, kMinTransmitPeriod_s);
  ClearPromptRow();
}

void WideAlias() {
  WideExplanation();
  const int row = station.bottom_row - 7;
  PrintInRow(row, 2, "PROCEED (Y/N) WITH SETTING THIS STATION TO ALIAS OF WIDE? (N)");
  Present();
  if (ui::KeyWait() == "Y") BecomeWide();
  host().ega.Box(0, 0, platform::Ega::kWidth - 1, station.bottom_row * station.row_height - 1, kYellow);
  Present();
}

std::string QueryTextFor(float latitude, float longitude, float radius_mi) {
  const std::string lat = base::Str(latitude).substr(0, 6);
  const std::string lon = (base::Str(longitude) + "  ").substr(0, 7);
  return "?ZOLT?" + lat + "," + lon + "," + base::Str(radius_mi);
}

void SendQuery() {
  auto& s = station;
  float radius = On(s.hf_band) ? 4096 : 64;
  const std::string answer = ui::Ask("Enter Query radius in miles if other than" + base::Str(radius));
  if (Answered(answer)) radius = static_cast<float>(base::Val(answer));
  const float longitude = On(s.query_signed_long) ? -s.cursor_long : s.cursor_long;
  s.query_text = QueryTextFor(s.cursor_lat, longitude, radius);
  ClearPromptRow();
  s.query_count = 2;
}

void CentreOnAll() {
  auto& s = station;
  float min_lat = 60, min_long = 99, max_lat = 0, max_long = 0;
  bool any = false;
  const int count =
      static_cast<int>(std::clamp(s.posit_count, 0.0f, static_cast<float>(base::kPositCapacity)));
  for (int i = 1; i <= count; ++i) {
    const auto& record = s.posit_list[i];
    const float lat = static_cast<float>(base::Val(record.Get(26, 2)) + base::Val(record.Get(28, 5)) / 60);
    const float lon = static_cast<float>(base::Val(record.Get(35, 3)) + base::Val(record.Get(38, 5)) / 60);
    if (!(lat > 20 && lon > 63 && lon < 100)) continue;
    any = true;
    min_lat = std::min(min_lat, lat);
    max_lat = std::max(max_lat, lat);
    min_long = std::min(min_long, lon);
    max_long = std::max(max_long, lon);
  }
  // With no station in the area the starting bounds would centre the map
  // on the pole: the view stays as it is.
  if (any) {
    const float a = std::fabs(max_lat - min_lat) / 2;
    const float b = std::fabs(max_long - min_long) / 2;
    const float needed = a * 1.3f >= b ? a * 60 + 1 : b * 42 + 1;
    const double k = base::Int(std::log2(needed));
    s.view_range = static_cast<float>(std::pow(2.0, k + 1));
    s.view_lat = min_lat + a;
    s.view_long = min_long + b;
  }
  map::ChooseMap();
}

void EnterView() {
  auto& s = station;
  if (s.screen_name != "VIEW") {
    s.screen_name = "VIEW";
    s.msgs_shown = kFalse;
    // On page 0 with the other text screens: the map keeps page 1.
    host().ega.SetPages(0, 0);
    host().ega.Cls();
  }
}

}  // namespace zolt::screens

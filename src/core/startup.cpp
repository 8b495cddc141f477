// Start-up and the first-run set-up; see startup.h.
//
// The display tests run under the handler's start-up entries: a refused mode
// is reported as error 5 and the armed entry turns it into the fallback
// (CGA for EGA, 25 rows for 43, one page for two). From the defaults on the
// general entry is armed.
#include "core/startup.h"

#include "core/main_loop.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/number.h"
#include "base/periodic.h"
#include "base/screen_geometry.h"
#include "base/state.h"
#include "base/tables.h"
#include "core/station_listeners.h"
#include "files/backup.h"
#include "files/config_file.h"
#include "link/net_links.h"
#include "link/serial_link.h"
#include "link/todays_forms.h"
#include "map/map_files.h"
#include "map/symbols.h"
#include "platform/host.h"
#include "screens/info_screens.h"
#include "screens/setup_menus.h"
#include "ui/prompt.h"

namespace zolt::core {
namespace {

using base::ArmErrorEntry;
using base::ErrorEntry;
using base::Fit;
using base::HandleError;
using base::LTrim;
using base::MakeStamps;
using base::On;
using base::SetSaveBeforeExit;
using base::Trim;
using base::Upper;
using base::Val;
using base::kTrue;
using base::kVersion;
namespace error = base::error;
using platform::host;
using platform::DisplayMode;
using namespace platform::colour;

constexpr float kCgaAspect = 4.0f / 7.0f;

// ---- Display selection ----

// A display test: `refused` stands for the display turning the mode down,
// which the armed entry turns into its fallback.
void TestDisplayMode(ErrorEntry entry, bool refused) {
  ArmErrorEntry(entry);
  if (refused) HandleError(error::kIllegalFunction);
}

void SelectCga() {
  station.vertical_centre = 100;
  station.aspect = kCgaAspect;
  station.row_height = 8;
  station.rows_43_ok = 25;
  station.page_flip_ok = 0;
  // The platform always has 640 x 200 in 16 colours; the monochrome choice
  // is taken only when that test was refused.
  TestDisplayMode(ErrorEntry::kCgaTest, false);
  host().ega.SetMode(DisplayMode::kCga, On(station.cga_monochrome));
}

void TestEgaTextAndPages(const StartOptions& options) {
  auto& ega = host().ega;
  station.rows_43_ok = 43;
  TestDisplayMode(ErrorEntry::kRows43Test, options.no_43);
  if (station.rows_43_ok == 43) ega.SetTextRows(43);
  ega.SetTextRows(25);

  station.page_flip_ok = 1;
  TestDisplayMode(ErrorEntry::kPageTest, options.no_second_page);
  if (station.page_flip_ok == 1) ega.SetPages(1, 1);
  ega.SetPages(0, 0);
}

void SelectDisplay(const StartOptions& options) {
  TestDisplayMode(ErrorEntry::kEgaTest, options.force_cga);
  if (station.screen_mode == "EGA") {
    host().ega.SetMode(DisplayMode::kEga);
    // Dark yellow in place of the default brown.
    host().ega.SetPalette(6, 6);
    TestEgaTextAndPages(options);
  } else {
    SelectCga();
  }
  ArmErrorEntry(ErrorEntry::kGeneral);
}

// ---- Defaults ----

void SetDefaults() {
  auto& s = station;
  s.link_mode = "TNC";
  s.beacon_period = 120;
  s.posit_period = 30;
  s.xmit_interval[1] = 8;
  s.msg_interval[1] = 8;
  s.pos_filter = 0;
  s.beacons_only = s.xmt_on = s.uplinks_on = kTrue;
  s.unproto_path = link::VhfDefaultPath();
  s.hf_band = 0;
  s.hooked_index = s.alarm_index = s.tracking_index = -1;
  s.aux_interval = 30;
  s.aux_xmit_period = 600;
  s.log_on = kTrue;
  s.max_period = 750;
  s.feature_all = s.feature_borders = s.feature_calls = s.feature_headings = kTrue;
  s.feature_labels = s.feature_roads = s.feature_water = kTrue;
  s.dr_on = s.fade_on = s.just_symbols = kTrue;
  s.spcl_mode = 0;
  s.high_temp_limit = 120;
  s.low_temp_limit = -60;
  s.rain_limit = 99;
  s.wind_limit = 99;
  s.alarm_range = 1024;
  s.text_foreground = 15;
  s.text_background = 0;
  host().ega.SetTextColour(15, 0);
  s.query_text = "?ZOLT?";
}

// ---- Start-up screen ----

void ShowResolutionNotice() {
  auto& ega = host().ega;
  ega.Locate(15, 10);
  ega.Print(station.bottom_row == 43 ? "HIGH RESOLUTION 43 LINE MODE.  Hit any ZOLT command to continue..."
                                     : "LOW res 25 line mode.  Hit any ZOLT command to continue...");
}

void ShowSuspendedNotice() {
  ui::BoxedNotice(station.bottom_row, kLightRed,
                   " **|  Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible |**");
}

// A question's hint on the bottom row, in place of the notice there: the
// whole row is written, so nothing of a longer text before stays.
void ShowHint(std::string_view text) {
  ui::BoxedNotice(station.bottom_row, kLightCyan, Fit(text, platform::Ega::kColumns));
}

// The question answered, its hint gives way to the notice again.
void EndHint() { ShowSuspendedNotice(); }

// The first screen of a first run: the map view comes from the map list.
void ShowMapDefaultedNotice() {
  auto& ega = host().ega;
  const int row = station.bottom_row - 2;
  ega.Locate(row, 1);
  ega.Print("** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.zol file **");
  ega.Locate(row + 1, 1);
  ega.Print("** Non-US stations should use text editor to center this map on your country **");
  ega.Box(0, (row - 1) * station.row_height - 1, 639, (row + 1) * station.row_height, kLightRed);
  if (host().driver) host().driver->Present();
}

// ---- First-run answers ----

std::string FirstWord(std::string_view answer) {
  const std::string_view text = LTrim(answer);
  return std::string(text.substr(0, text.find(' ')));
}

char FirstLetter(std::string_view answer) {
  const std::string_view text = Trim(answer);
  return text.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

// The port a port answer names: "1".."4" (also "COM2" or "com2:") give
// "COMn:", a device path stays as typed, anything else gives "".
std::string PortFromAnswer(std::string_view answer) {
  std::string text = FirstWord(answer);
  if (!text.empty() && text[0] == '/') return text;
  if (link::IsLinkName(text)) return text;
  text = Upper(text);
  if (text.rfind("COM", 0) == 0) text.erase(0, 3);
  if (!text.empty() && text.back() == ':') text.pop_back();
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '4') return "COM" + text + ":";
  return "";
}

// 1..4 for "COM1:".."COM4:", 0 for anything else.
int PortNumber(std::string_view port) {
  return port.size() == 5 && port.substr(0, 3) == "COM" && port[3] >= '1' && port[3] <= '4' ? port[3] - '0' : 0;
}

// The same port twice, or COM1 with COM3 or COM2 with COM4 (they share an
// interrupt line).
bool PortsConflict(std::string_view tnc_port, std::string_view aux_port) {
  if (tnc_port == "NONE" || aux_port == "NONE") return false;
  if (tnc_port == aux_port) return true;
  const int a = PortNumber(tnc_port), b = PortNumber(aux_port);
  return a != 0 && b != 0 && (a % 2) == (b % 2);
}

// A baud rate answer: digits only, else the default stays.
std::string BaudFromAnswer(std::string_view answer, std::string_view default_baud) {
  const std::string text = FirstWord(answer);
  const bool digits = !text.empty() && text.size() <= 6 &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits && Val(text) > 0 ? text : std::string(default_baud);
}

// A warning on the cleared prompt row, a beep and 4 seconds to read it.
void PortWarning(std::string_view text) {
  ui::ClearFramedRow(ui::PromptRow());
  host().ega.Locate(ui::PromptRow(), 2);
  host().ega.Print(text);
  if (host().driver) host().driver->Present();
  if (host().speaker) host().speaker->Beep();
  link::Pause(4);
}

// The questions about the device on the auxiliary port.
void AskDevice() {
  auto& s = station;
  const char kind = FirstLetter(ui::Ask("Type of device on " + s.aux_port + " (Wx, Df, Gps, Loran)"));
  if (kind == 'W') {
    s.wx_on = kTrue;
    s.aux_baud = "2400";
    s.aux_interval = 20;
    const std::string gauge =
        FirstWord(ui::Ask("RainGuage in 100ths, 10ths or none (100,10, or 0)"));
    s.rain_gauge = gauge == "100" ? 100.0f : gauge == "10" ? 10.0f : 0.0f;
  } else if (kind == 'D') {
    s.df_on = kTrue;
    s.aux_baud = "2400";
    s.aux_interval = 10;
    if (FirstLetter(ui::Ask("(D)oppler Systems or Q9DFX design")) == 'D') {
      s.aux_baud = "300";
      s.df_on = 99;  // the Doppler Systems unit
    }
  } else if (kind == 'G' || kind == 'L') {
    s.gps_on = kTrue;
    s.aux_xmit_period = 300;
    s.aux_baud = BaudFromAnswer(ui::Ask(" NMEA-0183 baudrate (4800)"), "4800");
  } else {
    s.aux_port = "NONE";
    return;
  }
  // The refresh and transmit periods of the device.
  screens::PosRate();
}

// A port question whose default is the link the command line named, when
// it named one: Enter takes it.
std::string AskPort(std::string_view question, std::string_view usual_default, const std::string& link) {
  const std::string shown_default = link.empty() ? std::string(usual_default) : link;
  const std::string answer = ui::Ask(std::string(question) + " [" + shown_default + "]");
  EndHint();
  return Trim(answer).empty() && !link.empty() ? link : answer;
}

// Step 9: the auxiliary port, its device and the port warnings.
void AskAuxiliaryPort(const std::string& gps_link) {
  auto& s = station;
  ShowHint(" A GPS through gpsd: gpsd:localhost:2947");
  const std::string answer = AskPort("Which port is GPS/LORAN/DF/WX on?  COM (1,2,3,4 or None)", "N", gps_link);
  const std::string port = PortFromAnswer(answer);
  if (port.empty()) {  // "N", an empty answer or one that names no port
    s.aux_port = "NONE";
    return;
  }
  s.aux_port = port;
  if (link::KindOfLink(port) == link::LinkKind::kGpsd) {  // gpsd serves a GPS and nothing else
    s.gps_on = kTrue;
    s.aux_xmit_period = 300;
    screens::PosRate();
    return;
  }
  const bool conflict = PortsConflict(s.tnc_port, s.aux_port);
  const bool high_port = PortNumber(s.tnc_port) > 2 || PortNumber(s.aux_port) > 2;
  if (conflict) {
    s.aux_port = "NONE";
  } else {
    AskDevice();
  }
  ui::ClearFramedRow(ui::PromptRow());
  if (conflict) PortWarning("*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!");
  if (high_port) PortWarning("COM3 or 4 MUST use the same interrupts as 1 or 2 !!!!!!");
}

// Steps 3-6: the TNC port and, with a text-mode TNC, its baud rate, band
// and type. A KISS TNC or the feed has none of these to ask: a KISS link
// names its own baud rate, and the station frames what it sends itself.
void AskTnc(const std::string& tnc_link) {
  auto& s = station;
  ShowHint(" or a device or link: kiss:/dev/ttyUSB0:9600 kiss-tcp:host:8001 feed:host:14580");
  const std::string answer = AskPort("Enter TNC COM port (1,2,3,4 or None)", "1", tnc_link);
  if (FirstLetter(answer) == 'N') {
    s.tnc_present = 0;
    s.tnc_port = "NONE";
    s.xmt_on = 0;
    return;
  }
  const std::string port = PortFromAnswer(answer);
  s.tnc_present = kTrue;
  s.tnc_port = port.empty() ? "COM1:" : port;
  if (link::IsLinkName(s.tnc_port)) return;

  s.tnc_baud = BaudFromAnswer(ui::Ask("TNC baud rate (9600)"), s.tnc_baud);
  if (FirstLetter(ui::Ask("Band HF or VHF (VHF)")) == 'H') {
    s.hf_band = kTrue;
    s.unproto_path = "NONE";
  }
  const char type = FirstLetter(ui::Ask("Type of TNC (AEA, KAM or TAPR)"));
  if (type == 'A') s.aea_tnc = kTrue;
  if (type == 'K') s.kam_tnc = kTrue;
}

void AskClock() {
  auto& s = station;
  s.time_zone = -5;
  s.zulu_clock = 0;
  if (FirstLetter(ui::Ask("PC clock in (Z)ulu or (L)ocal? (L)")) == 'Z') s.zulu_clock = kTrue;
  const float zone = static_cast<float>(Val(ui::Ask("Enter Time Zone (-5 if EST, -8 if PST etc)")));
  if (zone > -12 && zone < 12) s.time_zone = zone;
}

// Step 1: fewer than three characters give "NOCALL".
std::string CallsignFromAnswer(std::string_view answer) {
  const std::string call = Upper(FirstWord(answer));
  return Fit(call.size() < 3 ? "NOCALL" : call, 9);
}

// Step 10: the own position record and the own beacon.
void MakeOwnRecords() {
  auto& s = station;
  MakeStamps();
  const std::string head = s.my_call + " " + s.stamp_recv + s.stamp_posit;
  s.posit_list[0].Assign(head + "0000.00N/00000.00W/NewUser");
  s.latest_list[0].Assign(head + "ZOLT " + kVersion + " on line.");
}

// The first-run questions need someone at the keys: a run that takes none
// (headless, without a script) says what it lacks and ends.
void EndWhenNoOneCanAnswer() {
  if (!host().driver || host().driver->TakesKeys()) return;
  const std::string where = host().dir ? host().dir->root().string() : ".";
  throw base::ProgramEnd{1, "zolt: a first run asks its questions on the screen, and this run has no display "
                            "to ask them on: start zolt with a display, or put a configuration file "
                            "CFIG63A.ZOL into " + where};
}

// A station directory the user may not write cannot keep the answers: said
// before the questions (and on standard error), so that no one answers them
// unaware that they are asked again at the next start.
void WarnWhenAnswersCannotBeKept() {
  if (!host().dir || host().dir->Writable()) return;
  const std::string where = host().dir->root().string();
  platform::ReportOnStderr("the station directory " + where +
                           " cannot be written: the first-run answers cannot be kept");
  std::vector<std::string> lines = {" The station directory cannot be written: " + where,
                                     " Your answers cannot be kept; they are asked again at the next start."};
  if (!host().dir->Exists(station.map_list_name))
    lines.push_back(" No maps could be copied there either: the station ends after the questions.");
  const int first = station.bottom_row - 3 - static_cast<int>(lines.size());
  for (int row = first; const std::string& line : lines) platform::PrintInRow(row++, 1, Fit(line, 80));
  host().ega.Box(0, (first - 1) * station.row_height - 1, 639,
                 (first - 1 + static_cast<int>(lines.size())) * station.row_height, kLightRed);
  if (host().driver) host().driver->Present();
}

// A configuration saved before the own position was placed brings the
// placement hint back, and with it the own reports wait for a position.
void HintWhileNoOwnPosition() {
  if (station.posit_list[0].Get(26, 18) == "0000.00N/00000.00W") station.own_pos_unset = kTrue;
}

// The first-run answers are kept as SAVE would keep them, so that the next
// start goes straight to the map; this notice says where.
void ShowAnswersSavedNotice() {
  if (!host().dir) return;
  ui::BoxedNotice(station.bottom_row - 4, kLightGreen,
                   Fit(" Your answers are saved in " + files::ConfigFilePath(), 80));
}

// The internet feed runs beside a TNC; with none it is the TNC port itself.
void ApplyFeedLink(const std::string& feed) {
  auto& s = station;
  if (feed.empty() || s.tnc_port == feed) return;
  if (On(s.tnc_present) && s.tnc_port != "NONE") {
    s.feed_link = feed;
  } else {
    s.tnc_port = feed;
    s.tnc_present = kTrue;
  }
}

}  // namespace

std::string ConfigNameFrom(std::string_view command_line) {
  std::string extension = "ZOL";
  const size_t slash = command_line.find('/');
  if (slash != std::string_view::npos) {
    std::string_view rest = command_line.substr(slash + 1, 3);
    rest = rest.substr(0, rest.find_first_of(" /"));
    if (!rest.empty()) extension = Upper(rest);
  }
  return "\\CFIG63A." + extension;
}

void FirstRunSetup(const StartOptions& options) {
  auto& s = station;
  s.my_call = CallsignFromAnswer(ui::Ask("Enter your  CALLSIGN or USERID ?  "));
  s.tnc_baud = "9600";
  s.link_mode = "TNC";
  // A new station sends the forms today's stations read, by a path today's
  // digipeaters repeat.
  s.todays_forms = base::kTrue;
  s.unproto_path = std::string(link::kTodaysPath);
  // The links the command line names are the answers' defaults, the feed
  // (with no TNC named) that of the TNC port.
  AskTnc(options.tnc.empty() ? options.feed : options.tnc);
  ApplyFeedLink(options.feed);
  AskClock();
  AskAuxiliaryPort(options.gps);
  s.screen_name = "MAP";
  MakeOwnRecords();
  s.view_lat = s.view_long = 0;
  s.view_range = 8192;
  s.own_pos_unset = kTrue;
  s.log_on = 0;
  s.query_count = 2;
}

// The links the command line names replace those of the configuration. A
// feed with no TNC to run beside becomes the TNC port itself.
void ApplyLinkOptions(const StartOptions& options) {
  auto& s = station;
  if (!options.tnc.empty()) {
    s.tnc_port = options.tnc;
    s.tnc_present = kTrue;
  }
  if (!options.gps.empty()) {
    s.aux_port = options.gps;
    s.gps_on = kTrue;
  }
  ApplyFeedLink(options.feed);
}

void Startup(const StartOptions& options) {
  auto& s = station;
  // Long operations of the lower floors (a GPS read, a replay) keep the
  // schedules running through this hook.
  base::SetPeriodicTasks(PeriodicTasks);
  // The map, the list screens and the files hear of the stations' changes.
  InstallStationListeners();
  // A write the disk or the folder refused is a boxed notice on the bottom row.
  base::SetLostWriteNotice(
      [](std::string_view text) { ui::BoxedNotice(station.bottom_row, kLightRed, text); });
  // 1. Fresh tables and screen settings.
  s.screen_name = "OTHR";
  s.map_list_name = "MAPLIST.ZOL";
  s.bottom_row = 25;
  s.screen_mode = "EGA";
  s.vertical_centre = 175;
  s.aspect = 1;
  s.row_height = 14;
  // 2-3. The display mode and its fallbacks.
  SelectDisplay(options);
  // 4. Row geometry, configuration name, defaults, start-up notices.
  base::SetRowGeometry(s.bottom_row);
  ShowResolutionNotice();
  s.config_name = ConfigNameFrom(options.command_line);
  SetDefaults();
  MakeStamps();
  screens::FillHelpItems();
  screens::ShowHelpBox(1);
  ShowSuspendedNotice();
  map::FillGlyphTable();
  // 5. The configuration, or the first-run questions.
  s.cw_speed = 15;
  s.hour_index = 0;
  s.border_threshold = 256;
  s.locked_slot = -1;
  s.error_code = 0;
  bool answers_saved = false;
  files::ReadConfig();  // a missing (or damaged) file leaves error 53
  if (s.error_code != 0) {
    s.error_code = 0;
    if (options.first_run) {
      options.first_run();
    } else {
      EndWhenNoOneCanAnswer();
      WarnWhenAnswersCannotBeKept();
      FirstRunSetup(options);
      // A quit while the questions waited left them unanswered: nothing is
      // saved, so that the next start asks them again.
      if (!host().quit_requested) answers_saved = files::WriteConfig() == 0;
    }
  } else {
    HintWhileNoOwnPosition();
  }
  ApplyLinkOptions(options);
  s.history_bound = options.history_bound;
  s.log_bound = options.log_bound;
  if (s.max_period < 300) s.max_period = 750;
  // 6. The map view comes from the map list when none was configured.
  if (s.view_lat == 0 && s.view_long == 0) s.use_list_default = kTrue;
  map::LoadMapList();
  // 7. Home view, the ports and the TNC, timers, text colours.
  s.hooked_index = -1;
  s.home_lat = s.view_lat;
  s.home_long = s.view_long;
  s.home_range = s.view_range;
  link::OpenPorts();  // initialises the TNC once its port is open
  const float now = host().clock->SecondsSinceMidnight();
  s.next_beacon = s.next_posit = now + 2;
  if (s.screen_mode == "EGA") host().ega.SetTextColour(15, 0);
  // 8. The first screen.
  if (On(s.own_pos_unset)) {
    ShowMapDefaultedNotice();
  } else {
    screens::ShowStatusLines();
  }
  if (answers_saved) ShowAnswersSavedNotice();
  // 9. What the TNC said meanwhile is not news.
  link::FlushTncInput();
  // From here on a fatal error saves the lists as the quit does.
  SetSaveBeforeExit(files::SaveQuitBackup);
}

}  // namespace zolt::core

// Command keys and menus; see keys.h.
//
// Design: each table maps a key to the command it runs: ordinary keys by
// their upper-case character, extended keys by their scan code, menu
// answers by their upper-case letter. A key or answer that is in no table
// does nothing. Commands that belong to other subsystems join the tables as
// those subsystems provide them.
#include "core/keys.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/number.h"
#include "base/screen_geometry.h"
#include "base/state.h"
#include "base/tables.h"
#include "base/time_of_day.h"
#include "core/main_loop.h"
#include "core/startup.h"
#include "core/window_inputs.h"
#include "decode/dx_cluster.h"
#include "decode/nws.h"
#include "decode/station_update.h"
#include "decode/weather.h"
#include "files/backup.h"
#include "files/config_file.h"
#include "link/serial_link.h"
#include "link/transmit.h"
#include "map/dx_prefixes.h"
#include "map/features.h"
#include "map/map_files.h"
#include "map/plot.h"
#include "map/projection.h"
#include "map/range_plots.h"
#include "map/symbols.h"
#include "platform/host.h"
#include "screens/hooked_station.h"
#include "screens/info_screens.h"
#include "screens/list_screens.h"
#include "screens/messages.h"
#include "screens/objects.h"
#include "screens/setup_menus.h"
#include "screens/telemetry_page.h"
#include "screens/terminals.h"
#include "screens/weather_pages.h"
#include "ui/prompt.h"

namespace zolt::core {
namespace {

using base::ClearLists;
using base::Now;
using base::On;
using base::State;
using base::Trim;
using base::Upper;
using base::Val;
using base::ViewKey;
using platform::host;
using Command = void (*)();
using KeyTable = std::map<std::string, Command, std::less<>>;
using ScanTable = std::map<int, Command>;
using namespace platform::colour;
using platform::PrintAt;

// Shows a one-key menu and runs the command of its answer; no answer within
// the menu's wait, or an answer without a command, does nothing.
void RunMenu(std::string_view text, const KeyTable& answers) {
  const std::string answer = ui::MenuPrompt(text);
  if (const auto it = answers.find(answer); it != answers.end()) it->second();
}

// ---- Map views ----

// The digits that recall a saved view (1 holds the USA).
constexpr std::string_view kViewDigits = "13579";

bool IsViewDigit(std::string_view key) { return key.size() == 1 && kViewDigits.find(key[0]) != key.npos; }

// A digit key brings back the view saved under it; a key with no view saved
// (latitude 0) changes nothing.
void RecallView(int digit) {
  State& s = station;
  const ViewKey& v = s.view_keys[digit];
  if (v.lat == 0) return;
  s.view_lat = v.lat;
  s.view_long = v.lon;
  s.view_range = v.range;
  map::ChooseMap();
}

// Enter: on the map it hooks or releases the station under the cursor; on a
// list screen it picks the row under the cursor mark and opens that list's
// command menu for it.
void EnterKey() {
  if (station.screen_name == "MAP") {
    map::SelectUnderCursor();
  } else if (screens::HasListCursor(station.screen_name)) {
    const int index = screens::PickRow();
    if (station.screen_name == "POSITS") {
      screens::PositCommands(index);
    } else {
      screens::LatestCommands();
    }
  }
}

// # or *: the map with only the objects marked on the POSITS list (the
// plotter reads LastKey "*").
void MarkedOnlyMap() {
  // Assigned as a character: gcc 12 takes a one-character literal assigned
  // here for an overlapping copy (-Wrestrict).
  station.last_key.assign(1, '*');
  map::ChooseMap();
}

// The paging and zoom keys: on a list screen they page it; elsewhere they
// zoom the map by their factor and recentre it on the cursor. Returns
// whether the key was one.
const std::map<int, float>& ZoomFactors() {
  static const std::map<int, float> table = {{platform::scan::kPgUp, 2},
                                             {platform::scan::kPgDn, 0.5f},
                                             {platform::scan::kCtrlPgUp, 8},
                                             {platform::scan::kCtrlPgDn, 0.125f},
                                             {platform::scan::kHome, 1}};
  return table;
}

bool PagingOrZoomKey(int scan_code) {
  const auto it = ZoomFactors().find(scan_code);
  if (it == ZoomFactors().end()) return false;
  if (screens::IsListScreen(station.screen_name)) {
    screens::PageKey(scan_code);
  } else {
    map::ZoomAndRecentre(it->second);
  }
  return true;
}

// MAPcmds Save: the present view goes under key 3, 5, 7 or 9.
constexpr std::string_view kSaveViewMenu = "(USA is in 1).  SAVE CURRENT MAP IN  3, 5, 7, or 9";
constexpr std::string_view kSaveViewAnswers = "3579";

void SaveViewMenu() {
  const std::string answer = ui::MenuPrompt(kSaveViewMenu);
  if (answer != "3" && answer != "5" && answer != "7" && answer != "9") return;
  State& s = station;
  s.view_keys[answer[0] - '0'] = ViewKey{s.view_lat, s.view_long, s.view_range};
}

// ---- Display ----

void ShowGraphicsPage1() {
  auto& ega = host().ega;
  if (station.page_flip_ok == 1) ega.SetPages(ega.draw_page(), 1);
}

void ShowGraphicsPage0() {
  auto& ega = host().ega;
  ega.SetPages(ega.draw_page(), 0);
}

// ---- Transmission and net control ----

// X: transmit everything now (TransmitCycle reads LastKey "X").
void TransmitNow() { TransmitCycle(); }

// Ctrl-N: net control off, or on with a cycle period. An empty answer
// leaves it off.
void ToggleNetcon() {
  State& s = station;
  if (On(s.netcon_next)) {
    s.netcon_next = 0;
    return;
  }
  const std::string answer = ui::Ask("Enter cycle period");
  if (Trim(answer).empty()) return;
  s.netcon_period = static_cast<float>(Val(answer));
  s.netcon_next = 1;
  s.netcon_time = Now();
}

void NetconWarning() {
  ui::BoxedNotice(station.bottom_row - 1, kRed,
                   "***  CAUTION !  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***");
}

// ---- FILE CMDs ----

// DOS: a text screen while the user's shell runs, then the graphics mode as
// chosen at start-up, page 1, the row geometry and the status line again.
void DosShell() {
  auto& ega = host().ega;
  ega.SetPages(0, 0);
  ega.Cls();
  ega.SetTextRows(25);
  const std::string notice = "To return to ZOLT, be sure you are in ZOLT directory and type EXIT...";
  PrintAt(25, 1, notice);
  host().driver->Present();
  host().driver->RunShell(notice);
  ega.SetMode(ega.mode(), ega.monochrome());
  if (ega.mode() == platform::DisplayMode::kEga) ega.SetPalette(6, 6);
  base::SetRowGeometry(station.bottom_row);
  if (station.page_flip_ok == 1) ega.SetPages(1, 1);
  link::ShowResumed();
  StatusLine();
}

void ZeroMemory() {
  ClearLists();
  screens::ShowLatest();
}

void AppendBackup() { files::LoadBackup(files::LoadMode::kAppend); }
void ReloadBackup() { files::LoadBackup(files::LoadMode::kReplace); }
void ReplayHistoryFile() { files::ReplayTracks(files::ReplaySource::kFile); }
void SaveNamedBackup() { files::SaveBackup(files::BackupSave::kFileSave); }

const KeyTable& FileAnswers() {
  static const KeyTable table = {{"A", AppendBackup},      {"C", map::ChangeMapList}, {"D", DosShell},
                                 {"L", ReloadBackup},      {"O", screens::OrderListsCommand}, {"R", ReplayHistoryFile},  {"S", SaveNamedBackup},
                                 {"Z", ZeroMemory}};
  return table;
}

constexpr std::string_view kFileMenu =
    "FILE CMDs: Append, ChgMpLst, DOS, Load, OrderLsts, Replay, Save, ZeroMem";

void FileMenu() { RunMenu(kFileMenu, FileAnswers()); }

// ---- INPUTS ----

// The own record edited by the DF or power-height-gain questions, then
// applied as every station update is (redrawn on the map, its list row
// refreshed).
template <typename Edit>
void EditOwnRecord(Edit edit) {
  State& s = station;
  s.update_record = s.posit_list[0];
  edit(s.update_record);
  s.found_index = 0;
  decode::UpdateStation();
}

void OwnDfBearing() { EditOwnRecord([](base::Record80& own) { map::EnterDfBearing(own); }); }
void OwnPowerHeightGain() { EditOwnRecord([](base::Record80& own) { map::EnterPhg(1, own); }); }

const KeyTable& InputAnswers() {
  static const KeyTable table = {{"A", screens::AddObject},
                                 {"D", OwnDfBearing},
                                 {"M", screens::EnterMyPosition},
                                 {"P", OwnPowerHeightGain}};
  return table;
}

constexpr std::string_view kInputsMenu = "INPUTS:  AddOBJ, DF-brg/sig, My-pos, PwrHtGain";

void InputsMenu() { RunMenu(kInputsMenu, InputAnswers()); }

// ---- MAPcmds and PLOTS ----

const KeyTable& PlotAnswers() {
  static const KeyTable table = {
      {"C", map::ChartGridCommand},  {"D", map::DfPlotCommand},     {"F", map::FadePlotCommand},
      {"G", map::GridLinesCommand},  {"H", map::HeardDfCommand},    {"N", map::NotHeardDfCommand},
      {"O", map::DfOverlayCommand},  {"P", map::PhgPlotCommand},    {"R", map::RangeRingsCommand}};
  return table;
}

constexpr std::string_view kPlotsMenu =
    "PLOTS:  CAP, DF, FadeDF, GridSq, Heard, NotHrd, Ovrlay, PwrHtGn, RngRngs";

void PlotsMenu() { RunMenu(kPlotsMenu, PlotAnswers()); }

const KeyTable& MapAnswers() {
  static const KeyTable table = {
      {"A", map::AltMapCommand}, {"B", map::BordersCommand}, {"F", map::FeaturesCommand},
      {"H", map::HierarchyCommand}, {"L", map::LockCommand},  {"O", map::OverlayCommand},
      {"P", PlotsMenu},            {"S", SaveViewMenu}};
  return table;
}

constexpr std::string_view kMapMenu = "MAPcmds:  Altmap, Brdrs, Features, Hrchry, Lock, Overlay, Plots, Save";

void MapMenu() { RunMenu(kMapMenu, MapAnswers()); }

// ---- OPERATIONS ----

// COMM: TNC command mode (the default), the GPS side of a shared port, or
// the auxiliary device.
void TerminalModes() {
  const std::string answer = Upper(Trim(ui::Ask("COMMunicate with GPS, WX, DF or TNC port")));
  if (answer.empty() || answer[0] == 'T') {
    screens::TncTerminal('T', "Entering CMD: mode...");
  } else if (answer[0] == 'G' && On(station.gps_via_tnc)) {
    screens::TncTerminal('G', "Entering HSP: mode...");
  } else {
    screens::AuxTerminal();
  }
}

// ReplayTrks: the track memory drawn again, or one callsign followed.
void ReplayTrackMemory() { files::ReplayTracks(files::ReplaySource::kMemory); }

const KeyTable& OperationAnswers() {
  static const KeyTable table = {{"C", TerminalModes},
                                 {"D", link::DigipathMenu},
                                 {"F", screens::FindStation},
                                 {"P", link::Ping},
                                 {"Q", screens::SendQuery},
                                 {"R", ReplayTrackMemory},
                                 {"U", link::ShowPath}};
  return table;
}

constexpr std::string_view kOperationsMenu =
    "OPERATIONS:  COMM, Digipath, Find, Ping, Query, ReplayTrks, UnprotoVIA";

void OperationsMenu() { RunMenu(kOperationsMenu, OperationAnswers()); }

// ---- WX cmds ----

void ShowNwsSites() {
  const int row = ui::PromptRow();
  PrintAt(row, 1, std::string(80, ' '));
  ui::FrameRow(row, 0);
  PrintAt(row, 2, "Not yet implemented..");
}

// WX menu "EnterWX": EnterWX, then the own readout and the own station
// plotted again.
void EnterWxCommand() {
  screens::EnterWX();
  screens::ShowWx(0);
  if (station.screen_name == "MAP") map::PlotListedStation(0);
}

// WX menu "GetNWSsites" and "LoadWXfile": the map is drawn again with what
// was read.
void GetNwsSitesCommand() {
  decode::GetNWSsites();
  map::ChooseMap();
}

void LoadWxFileCommand() {
  if (decode::LoadWXfile()) map::ChooseMap();
}

// Query: weather stations that hear it report within seconds.
void WxQuery() {
  link::SendPrefix();
  link::SendTnc("?WX?");
}

const KeyTable& WxAnswers() {
  static const KeyTable table = {{"A", screens::WxAlarmSettings}, {"E", EnterWxCommand},
                                 {"G", GetNwsSitesCommand},      {"L", LoadWxFileCommand},
                                 {"Q", WxQuery},                 {"S", ShowNwsSites}};
  return table;
}

constexpr std::string_view kWxMenu =
    "WX cmds:  Alarms, EnterWX, GetNWSsites, LoadWXfile, Query, ShowNWSsites";

void WxMenu() { RunMenu(kWxMenu, WxAnswers()); }

// J: on the POSITS screen the list of chosen symbol types, elsewhere just
// one symbol type on the map.
void JustOneSymbolKey() {
  if (station.screen_name == "POSITS") {
    screens::SelectedTypesKey();
  } else {
    map::JustOneSymbolCommand();
  }
}

// ---- List and help screens ----

void ShowAllKey() { screens::ShowAll(true); }

// D: deletes the hooked station; the DIGIPEATERS list while none is hooked.
void DigipeatersKey() {
  if (!screens::DeleteHookedKey()) screens::ShowDigipeaters();
}

// V: the VIEW screen with the raw packets of the VIEW ring.
void ViewKey() {
  screens::EnterView();
  screens::ViewScreen(true);
}

// Up and Down move the cursor mark on a list screen, the map cursor
// elsewhere (the help box takes them first while it is on).
void UpKey() {
  if (screens::HasListCursor(station.screen_name)) {
    screens::MoveListCursor(-1);
  } else {
    map::CursorUp();
  }
}

void DownKey() {
  if (screens::HasListCursor(station.screen_name)) {
    screens::MoveListCursor(1);
  } else {
    map::CursorDown();
  }
}

// ---- Controls and set-up ----

// C: the CONTROLS menu; the map is drawn again after dead reckoning or fade
// changed and after the DX mode switch moved the view (to the world or back
// home), the POSITS list shown after the position filter changed.
void ControlsKey() {
  const std::string answer = screens::ControlsMenu();
  if (answer == "R" || answer == "F" || answer == "D") map::ChooseMap();
  if (answer == "P") screens::ShowPosits();
}

// Alt-S: the SETUP menu; SAVE writes the configuration, the grid-square
// mode shows the POSITS list and the controls row.
void SetupKey() {
  const std::string answer = screens::SetupMenu();
  if (answer == "SAVE") files::SaveConfig();
  if (answer == "DoPos") {
    screens::ShowPosits();
    screens::ShowControlsLine();
  }
}

// Alt-A: the DX call areas over the map, in DX mode.
void DxCallAreasKey() {
  if (On(station.dx_mode)) map::DXall();
}

// Alt-F: the spot band filter, then the ALL list it filters.
void DxFilterKey() {
  decode::DxBandFilter();
  screens::ShowAll(true);
}

// Alt-E erases the bulletins on the bulletin page only.
void EraseBulletinsKey() {
  if (station.screen_name == "BLTNS") screens::EraseBulletins();
}

// ---- Key tables ----

const KeyTable& SingleKeys() {
  static const KeyTable table = {
      {" ", map::ShowMapKey},   {"F", FileMenu},
      {"\r", EnterKey},         {"\x1b", map::CursorToCentre},
      {"#", MarkedOnlyMap},     {"*", MarkedOnlyMap},
      {"+", map::NextStation},  {"-", map::PreviousStation},
      {"2", map::CursorFarDown}, {"4", map::CursorFarWest},
      {"6", map::CursorFarEast}, {"8", map::CursorFarUp},
      {"I", InputsMenu},        {"J", JustOneSymbolKey},
      {">", screens::ShowLatest}, {"L", screens::ShowLatest},
      {"H", screens::ShowHeardLog}, {"D", DigipeatersKey},
      {"P", screens::ShowPosits}, {"A", ShowAllKey},
      {"?", screens::HelpMenu}, {"\t", screens::ShowStatusLines},
      {"V", ViewKey},
      {"B", screens::ShowBulletins}, {"E", screens::EraseOutgoing},
      {"K", screens::KillIncoming},  {"R", screens::ShowMail},
      {"S", screens::ComposeMessage}, {"T", screens::TransmitTraffic},
      {"M", MapMenu},           {"C", ControlsKey},
      {"O", OperationsMenu},    {"Q", QuitCommand},
      {"U", screens::UnprotoKey},    {"W", WxMenu},
      {"G", screens::GoToTrackedKey}, {"N", screens::NextWxStation},
      {"X", TransmitNow},       {"Y", ShowGraphicsPage1},
      {"Z", ShowGraphicsPage0}, {"\x0e", ToggleNetcon},  // Ctrl-N
  };
  return table;
}

const ScanTable& ExtendedKeys() {
  static const ScanTable table = {
      {platform::scan::kEnd, map::HomeView},
      {platform::scan::kIns, screens::InsertKey},
      {platform::scan::kUp, UpKey},
      {platform::scan::kDown, DownKey},
      {platform::scan::kF1, screens::HelpMenu},
      {platform::scan::kLeft, map::CursorWest},
      {platform::scan::kRight, map::CursorEast},
      {platform::scan::kF1 + 2, map::SmallerBorders},  // F3
      {platform::scan::kF1 + 3, map::LargerBorders},   // F4
      {platform::scan::kF1 + 4, map::AddFadePoint},    // F5
      {platform::AltLetterScan('A'), DxCallAreasKey},
      {platform::AltLetterScan('B'), link::EnterBeaconText},
      {platform::AltLetterScan('F'), DxFilterKey},
      {platform::AltLetterScan('T'), screens::ShowTelemetry},
      {platform::AltLetterScan('E'), EraseBulletinsKey},
      {platform::AltLetterScan('S'), SetupKey},
      {platform::scan::kF1 + 8, screens::CentreOnAll},  // F9
      {platform::scan::kF1 + 6, map::ToggleTextRows},   // F7
  };
  return table;
}

// What each bound key does, in the words of the manual page (the tables
// above say which keys there are; a key missing here is listed without
// words).
const std::map<platform::Key, std::string_view>& KeyDescriptions() {
  using platform::AltLetterScan;
  using platform::ExtendedKey;
  namespace scan = platform::scan;
  static const std::map<platform::Key, std::string_view> table = {
      {" ", "leave the special displays and show the map"},
      {"\r", "on the map hook or release the station under the cursor; on a list the command menu of the marked row"},
      {"\x1b", "the map cursor back to the centre"},
      {"#", "the map with only the objects marked on the POSITS list"},
      {"*", "the map with only the objects marked on the POSITS list"},
      {"+", "the next station of the position list as the cursor station"},
      {"-", "the previous station of the position list as the cursor station"},
      {"2", "the map cursor a long step south"},
      {"4", "the map cursor a long step west"},
      {"6", "the map cursor a long step east"},
      {"8", "the map cursor a long step north"},
      {"1", "recall the map view saved under the digit (1 holds the USA)"},
      {"3", "recall the map view saved under the digit"},
      {"5", "recall the map view saved under the digit"},
      {"7", "recall the map view saved under the digit"},
      {"9", "recall the map view saved under the digit"},
      {"A", "the ALL list of beacon texts"},
      {"B", "the bulletin page"},
      {"C", "the CONTROLS menu"},
      {"D", "delete the hooked station; with none hooked the DIGIPEATERS list"},
      {"G", "go to the tracked station (the own one when none is tracked)"},
      {"N", "the next weather station in the weather readout"},
      {"E", "erase an outgoing message line"},
      {"F", "the FILE CMDs menu"},
      {"H", "the HEARD LOG"},
      {"I", "the INPUTS menu"},
      {"J", "just one symbol type (on the POSITS list: the chosen symbol types)"},
      {"K", "kill the oldest incoming message line"},
      {"L", "the LATEST list"},
      {">", "the LATEST list"},
      {"M", "the MAPcmds menu"},
      {"O", "the OPERATIONS menu"},
      {"P", "the POSITS list"},
      {"Q", "quit (asks first)"},
      {"R", "the MAIL page"},
      {"S", "send a message: asks for the addressee and the text"},
      {"T", "send the due message traffic now, then the message window"},
      {"U", "the digipeater page, then the unproto path"},
      {"V", "the VIEW screen of raw packets"},
      {"W", "the WX cmds menu"},
      {"X", "transmit everything now"},
      {"Y", "show graphics page 1"},
      {"Z", "show graphics page 0"},
      {"?", "the HELPs menu"},
      {"\t", "the status lines"},
      {"\x0e", "net control on with a cycle period, or off"},
      {ExtendedKey(scan::kUp), "the map cursor north; on a list the cursor mark up a row"},
      {ExtendedKey(scan::kDown), "the map cursor south; on a list the cursor mark down a row"},
      {ExtendedKey(scan::kLeft), "the map cursor west"},
      {ExtendedKey(scan::kRight), "the map cursor east"},
      {ExtendedKey(scan::kPgUp), "zoom out two times around the cursor; on a list the page before"},
      {ExtendedKey(scan::kPgDn), "zoom in two times around the cursor; on a list the next page"},
      {ExtendedKey(scan::kCtrlPgUp), "zoom out eight times around the cursor"},
      {ExtendedKey(scan::kCtrlPgDn), "zoom in eight times around the cursor"},
      {ExtendedKey(scan::kHome), "recentre the map on the cursor"},
      {ExtendedKey(scan::kEnd), "the home view"},
      {ExtendedKey(scan::kIns), "move the hooked station to the cursor and edit it"},
      {ExtendedKey(scan::kF1), "the HELPs menu"},
      {ExtendedKey(scan::kF1 + 2), "smaller borders: halve the border threshold"},
      {ExtendedKey(scan::kF1 + 3), "larger borders: double the border threshold"},
      {ExtendedKey(scan::kF1 + 4), "a fade-point object at the cursor"},
      {ExtendedKey(scan::kF1 + 6), "25 or 43 text rows"},
      {ExtendedKey(scan::kF1 + 8), "centre the map on every station of the position list"},
      {ExtendedKey(AltLetterScan('A')), "in DX mode, the DX call areas over the map"},
      {ExtendedKey(AltLetterScan('F')), "the DX spot band filter, then the ALL list it filters"},
      {ExtendedKey(AltLetterScan('T')), "the telemetry page"},
      {ExtendedKey(AltLetterScan('B')), "a new beacon text, sent at once"},
      {ExtendedKey(AltLetterScan('E')), "erase the bulletins (on the bulletin page)"},
      {ExtendedKey(AltLetterScan('S')), "the SETUP menu"},
  };
  return table;
}

std::string_view DescriptionOf(const platform::Key& key) {
  const auto it = KeyDescriptions().find(key);
  return it == KeyDescriptions().end() ? std::string_view() : it->second;
}

// The word of a one-key menu's text that its answer letter stands for
// ("DOS" for D in "FILE CMDs: Append, ChgMpLst, DOS, ...").
std::string MenuWordFor(std::string_view menu, const std::string& letter) {
  std::size_t at = menu.find(':');
  while (at != menu.npos && at < menu.size()) {
    at = menu.find_first_not_of(" ,:", at);
    if (at == menu.npos) break;
    const std::size_t end = std::min(menu.find(',', at), menu.size());
    const std::string_view word = base::Trim(menu.substr(at, end - at));
    if (!word.empty() && Upper(std::string(1, word[0])) == letter) return std::string(word);
    at = end;
  }
  return "";
}

void RunCommand(const platform::Key& key) {
  if (platform::IsExtended(key)) {
    const int scan_code = static_cast<unsigned char>(key[1]);
    const bool list_cursor_key = screens::HasListCursor(station.screen_name) &&
                                 (scan_code == platform::scan::kUp || scan_code == platform::scan::kDown);
    if (!list_cursor_key && screens::HelpBoxKey(scan_code)) return;
    if (PagingOrZoomKey(scan_code)) return;
    const auto it = ExtendedKeys().find(scan_code);
    if (it != ExtendedKeys().end()) it->second();
    return;
  }
  if (IsViewDigit(key)) {
    RecallView(key[0] - '0');
    return;
  }
  if (const auto it = SingleKeys().find(key); it != SingleKeys().end()) it->second();
}

// Bookkeeping after every key.
void AfterCommand(const platform::Key& key) {
  State& s = station;
  // A menu answer "X" must not look like the X command to the next
  // TransmitCycle: that would force out every packet, even right after
  // transmitting was switched off.
  if (s.last_key == "X" && key != "X") s.last_key = key;
  s.last_key_time = Now();
  if (On(s.netcon_next)) NetconWarning();
  if (s.screen_name != "MAP") {
    s.hooked_index = -1;
    map::CancelBorderMode();
  }
  if (s.screen_name == "VIEW") screens::ViewScreen(false);
  screens::AnnounceNewBulletin();
}

}  // namespace

std::vector<KeyBinding> KeyBindings() {
  std::vector<KeyBinding> bindings;
  auto add_key = [&](const platform::Key& key) {
    bindings.push_back({"", platform::KeyName(key), std::string(DescriptionOf(key))});
  };
  for (const auto& [key, command] : SingleKeys()) add_key(key);
  for (const char digit : kViewDigits) add_key(std::string(1, digit));
  for (const auto& [scan_code, factor] : ZoomFactors()) add_key(platform::ExtendedKey(scan_code));
  for (const auto& [scan_code, command] : ExtendedKeys()) add_key(platform::ExtendedKey(scan_code));
  struct Menu {
    std::string_view text;
    const KeyTable& answers;
  };
  const Menu menus[] = {
      {kFileMenu, FileAnswers()},  {kInputsMenu, InputAnswers()},         {kMapMenu, MapAnswers()},
      {kPlotsMenu, PlotAnswers()}, {kOperationsMenu, OperationAnswers()}, {kWxMenu, WxAnswers()}};
  for (const Menu& menu : menus) {
    const std::string title(base::Trim(menu.text.substr(0, menu.text.find(':'))));
    for (const auto& [letter, command] : menu.answers)
      bindings.push_back({title, letter, MenuWordFor(menu.text, letter)});
  }
  for (const char digit : kSaveViewAnswers)
    bindings.push_back({"MAPcmds Save", std::string(1, digit), "save the present map view under the digit"});
  return bindings;
}

void DispatchKeys() {
  platform::Key key = host().keyboard.Read();
  map::RefreshPendingReadout();
  std::function<void()> command;
  if (key.empty()) {
    // No key: a mouse action of the window, as the key it stands for.
    auto action = TakeWindowInput();
    if (!action) return;
    key = action->key;
    command = std::move(action->command);
  }
  // The second byte of an extended key is a scan code, not a letter: only
  // ordinary keys are upper-cased (Ctrl-PgDn, scan 118, would read as 86).
  if (!platform::IsExtended(key)) key = Upper(key);
  station.last_key = key;
  if (command) {
    command();
  } else {
    RunCommand(key);
  }
  AfterCommand(key);
}

}  // namespace zolt::core

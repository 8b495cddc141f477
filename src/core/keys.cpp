// Command keys and menus; see keys.h.
//
// Design: each table maps a key to the command it runs: ordinary keys by
// their upper-case character, extended keys by their scan code, menu
// answers by their upper-case letter. A key or answer that is in no table
// does nothing. Commands that belong to other subsystems join the tables as
// those subsystems provide them.
#include "core/keys.h"

#include <map>
#include <string>
#include <string_view>

#include "base/number.h"
#include "base/screen_geometry.h"
#include "base/state.h"
#include "base/tables.h"
#include "base/time_of_day.h"
#include "core/main_loop.h"
#include "core/startup.h"
#include "decode/dx_cluster.h"
#include "decode/nws.h"
#include "decode/station_update.h"
#include "decode/telemetry.h"
#include "decode/weather.h"
#include "files/backup.h"
#include "files/config_file.h"
#include "link/serial_link.h"
#include "link/transmit.h"
#include "map/features.h"
#include "map/map_files.h"
#include "map/projection.h"
#include "map/prompt.h"
#include "map/range_plots.h"
#include "map/symbols.h"
#include "platform/host.h"
#include "screens/hooked_station.h"
#include "screens/info_screens.h"
#include "screens/list_screens.h"
#include "screens/messages.h"
#include "screens/objects.h"
#include "screens/setup_menus.h"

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
  const std::string answer = map::MenuPrompt(text);
  if (const auto it = answers.find(answer); it != answers.end()) it->second();
}

// ---- Map views ----

bool IsViewDigit(std::string_view key) {
  return key == "1" || key == "3" || key == "5" || key == "7" || key == "9";
}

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
  station.last_key.assign(1, '*');
  map::ChooseMap();
}

// The paging and zoom keys: on a list screen they page it; elsewhere they
// zoom the map by their factor and recentre it on the cursor. Returns
// whether the key was one.
bool PagingOrZoomKey(int scan_code) {
  float factor = 0;
  switch (scan_code) {
    case platform::scan::kPgUp: factor = 2; break;
    case platform::scan::kPgDn: factor = 0.5f; break;
    case platform::scan::kCtrlPgUp: factor = 8; break;
    case platform::scan::kCtrlPgDn: factor = 0.125f; break;
    case platform::scan::kHome: factor = 1; break;
    default: return false;
  }
  if (screens::IsListScreen(station.screen_name)) {
    screens::PageKey(scan_code);
  } else {
    map::ZoomAndRecentre(factor);
  }
  return true;
}

// MAPcmds Save: the present view goes under key 3, 5, 7 or 9.
void SaveViewMenu() {
  const std::string answer = map::MenuPrompt("(USA is in 1).  SAVE CURRENT MAP IN  3, 5, 7, or 9");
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
  const std::string answer = map::Ask("Enter cycle period");
  if (Trim(answer).empty()) return;
  s.netcon_period = static_cast<float>(Val(answer));
  s.netcon_next = 1;
  s.netcon_time = Now();
}

void NetconWarning() {
  map::BoxedNotice(station.bottom_row - 1, kRed,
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

void FileMenu() {
  RunMenu("FILE CMDs: Append, ChgMpLst, DOS, Load, OrderLsts, Replay, Save, ZeroMem", FileAnswers());
}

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

void InputsMenu() { RunMenu("INPUTS:  AddOBJ, DF-brg/sig, My-pos, PwrHtGain", InputAnswers()); }

// ---- MAPcmds and PLOTS ----

const KeyTable& PlotAnswers() {
  static const KeyTable table = {
      {"C", map::ChartGridCommand},  {"D", map::DfPlotCommand},     {"F", map::FadePlotCommand},
      {"G", map::GridLinesCommand},  {"H", map::HeardDfCommand},    {"N", map::NotHeardDfCommand},
      {"O", map::DfOverlayCommand},  {"P", map::PhgPlotCommand},    {"R", map::RangeRingsCommand}};
  return table;
}

void PlotsMenu() {
  RunMenu("PLOTS:  CAP, DF, FadeDF, GridSq, Heard, NotHrd, Ovrlay, PwrHtGn, RngRngs", PlotAnswers());
}

const KeyTable& MapAnswers() {
  static const KeyTable table = {
      {"A", map::AltMapCommand}, {"B", map::BordersCommand}, {"F", map::FeaturesCommand},
      {"H", map::HierarchyCommand}, {"L", map::LockCommand},  {"O", map::OverlayCommand},
      {"P", PlotsMenu},            {"S", SaveViewMenu}};
  return table;
}

void MapMenu() {
  RunMenu("MAPcmds:  Altmap, Brdrs, Features, Hrchry, Lock, Overlay, Plots, Save", MapAnswers());
}

// ---- OPERATIONS ----

// COMM: TNC command mode (the default), the GPS side of a shared port, or
// the auxiliary device.
void TerminalModes() {
  const std::string answer = Upper(Trim(map::Ask("COMMunicate with GPS, WX, DF or TNC port")));
  if (answer.empty() || answer[0] == 'T') {
    link::TncTerminal('T', "Entering CMD: mode...");
  } else if (answer[0] == 'G' && On(station.gps_via_tnc)) {
    link::TncTerminal('G', "Entering HSP: mode...");
  } else {
    link::AuxTerminal();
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

void OperationsMenu() {
  RunMenu("OPERATIONS:  COMM, Digipath, Find, Ping, Query, ReplayTrks, UnprotoVIA", OperationAnswers());
}

// ---- WX cmds ----

void ShowNwsSites() {
  const int row = map::PromptRow();
  PrintAt(row, 1, std::string(80, ' '));
  map::FrameRow(row, 0);
  PrintAt(row, 2, "Not yet implemented..");
}

// Query: weather stations that hear it report within seconds.
void WxQuery() {
  link::SendPrefix();
  link::SendTnc("?WX?");
}

const KeyTable& WxAnswers() {
  static const KeyTable table = {{"A", decode::WxAlarmSettings}, {"E", decode::EnterWxCommand},
                                 {"G", decode::GetNWSsites},     {"L", decode::LoadWXfile},
                                 {"Q", WxQuery},                 {"S", ShowNwsSites}};
  return table;
}

void WxMenu() {
  RunMenu("WX cmds:  Alarms, EnterWX, GetNWSsites, LoadWXfile, Query, ShowNWSsites", WxAnswers());
}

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
// changed, the POSITS list shown after the position filter changed.
void ControlsKey() {
  const std::string answer = screens::ControlsMenu();
  if (answer == "R" || answer == "F") map::ChooseMap();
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
  if (On(station.dx_mode)) decode::DXall();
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
      {platform::AltLetterScan('T'), decode::ShowTelemetry},
      {platform::AltLetterScan('E'), EraseBulletinsKey},
      {platform::AltLetterScan('S'), SetupKey},
      {platform::scan::kF1 + 8, screens::CentreOnAll},  // F9
      {platform::scan::kF1 + 6, map::ToggleTextRows},  // F7
  };
  return table;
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

void DispatchKeys() {
  platform::Key key = host().keyboard.Read();
  map::RefreshPendingReadout();
  if (key.empty()) return;
  // The second byte of an extended key is a scan code, not a letter: only
  // ordinary keys are upper-cased (Ctrl-PgDn, scan 118, would read as 86).
  if (!platform::IsExtended(key)) key = Upper(key);
  station.last_key = key;
  RunCommand(key);
  AfterCommand(key);
}

}  // namespace zolt::core

// Own packet transmission and the digipeater path; see transmit.h.
//
// State changes: SendBeacon writes BeaconPeriod, NextBeacon and empties
// TncBeaconText; SendOwnPosit writes the own record's stamps, PositPeriod,
// NextPosit, LastPositText and TncBeaconText; SendObject writes the
// object's XmitInterval and NextXmit and NextObject; the path commands
// write UnprotoPath and DigiPaths.
#include "link/transmit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "base/number.h"
#include "base/record.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "base/tables.h"
#include "base/time_of_day.h"
#include "link/serial_link.h"
#include "link/todays_forms.h"
#include "platform/host.h"
#include "ui/prompt.h"
#include "ui/station_rows.h"

namespace zolt::link {
namespace {

using base::Now;
using base::On;
using platform::host;
using namespace platform::colour;

// A key's place in this string, counted from 1, is its slot in digi_paths: N is slot 1, R is slot
// 13. Reordering the letters would put new saves in other slots.
constexpr char kPathKeys[] = "NESW1234BDHOR";
// Column 26 onward of the own record holds the latitude; this value means
// no position has been set yet.
constexpr std::string_view kNoLatitude = "0000.00";


using platform::PrintInRow;

void Present() {
  if (host().driver) host().driver->Present();
}

void Beep() {
  if (host().speaker) host().speaker->Beep();
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Back-off step for a repeated packet. With factor 2 a period of 8 s grows to 18, 38, 78 and so on
// until max_period caps it; with factor 1.5 it goes 8, 14, 23.
float Grown(float old_s, float factor) { return std::min(2 + factor * old_s, station.max_period); }

// A warning box over the middle of the screen: rows from 7, column 17.
void ShowPathWarning(std::initializer_list<const char*> lines) {
  auto& ega = host().ega;
  constexpr int kFirstRow = 7;
  constexpr int kColumn = 17;
  const int rows = static_cast<int>(lines.size());
  Beep();
  ega.FilledBox((kColumn - 2) * 8, (kFirstRow - 1) * station.row_height - 2, (kColumn + 50) * 8,
                (kFirstRow - 1 + rows) * station.row_height + 1, kLightRed);
  // The text colours are kept and put back after the box, so whatever prints next does not come
  // out white on red.
  const int foreground = ega.text_foreground(), background = ega.text_background();
  ega.SetTextColour(kWhite, kLightRed);
  int row = kFirstRow;
  for (const char* line : lines) PrintInRow(row++, kColumn, line);
  ega.SetTextColour(foreground, background);
  Present();
  Beep();
}

// Ctrl-C has been sent: the TNC should answer with its command prompt.
void CheckCommandPrompt() {
  std::string answer;
  ReadTncLine(answer);
  if (answer.empty()) {
    SendTnc("");
    TncPause(0.02f);
    ReadTncLine(answer);
  }
  if (!EndsWith(base::RTrim(answer), "cmd:")) ui::ShowStatusField(" *TNC not respondng*", kYellow);
}

void DiscardAnswer() {
  // Takes one line, or waits out the default time-out, so that the reply to a command is not read
  // later as if it were a monitored packet.
  std::string answer;
  ReadTncLine(answer);
}

// The AMTOR form: "ZOLT DE " + callsign characters 1-6 and the SSID
// character 8, then the rest, followed by the controller keys Ctrl-C "T"
// and Ctrl-C "E". The beacon line ends with a carriage return before them.
void SendAmtor(std::string_view text, bool closing_return) {
  // WriteTnc is used because SendTnc would add a carriage return after the controller keys.
  std::string bytes = "\r" + std::string(text);
  if (closing_return) bytes += '\r';
  bytes += std::string{kCtrlC, 'T', kCtrlC, 'E'};
  WriteTnc(bytes);
}

std::string AmtorCall(std::string_view record) {
  return std::string(base::Field(record, 1, 6)) + std::string(base::Field(record, 8, 1));
}

// Columns 11-16 and 18-25 of the own record from the current stamps.
void RefreshOwnStamps() {
  base::MakeStamps();
  auto&& own = station.posit_list[0];
  own.Put(11, 6, base::Field(station.stamp_posit, 2, 6));
  own.Put(18, 8, station.stamp_posit);
}

float OwnSpeed(const base::Record80& own) {
  // Columns 49-51 are a speed only when they hold no percent sign and column 45 is not 'P';
  // otherwise the station counts as standing still.
  if (Contains(own.Get(49, 3), "%") || own.At(45) == 'P') return 0;
  return static_cast<float>(base::Val(own.Get(49, 3)));
}

// Step 2 of SendOwnPosit: a typed-in position gets fresh stamps (a moving
// one is dead-reckoned by the map's plotting when the map is shown).
void PrepareTypedPosition() {
  // Positions from a device or a grid keep the stamps they have. Of the others, one ending in
  // "(auto)" is always restamped, and the rest only when column 44 is not '_' and the speed is 0.
  // A moving position keeps its old time, because dead reckoning starts from it.
  const auto& s = station;
  if (On(s.gps_via_tnc) || On(s.gps_on) || On(s.grid_posits)) return;
  const auto& own = s.posit_list[0];
  if (EndsWith(own.Trimmed(), "(auto)") || (own.At(44) != '_' && OwnSpeed(own) == 0)) RefreshOwnStamps();
}

bool AuxDeviceInUse() {
  const auto& s = station;
  return On(s.gps_via_tnc) || On(s.gps_on) || On(s.loran_on) || On(s.df_on) || On(s.wx_on);
}

// The parts of a position text that count as a change: characters 8-41
// (position, symbol, course and speed) and 53 on (the comment).
bool PositionChanged(std::string_view text, std::string_view last) {
  // Character n of the text is record column n + 17, so the comparison skips characters 1-7 of the
  // time stamp; a fresh stamp alone is no change. The length 200 simply means the rest of the
  // text.
  return base::Field(text, 8, 34) != base::Field(last, 8, 34) || base::Field(text, 53, 200) != base::Field(last, 53, 200);
}

void SendOwnPositText(const base::Record80& own, const std::string& text) {
  if (!On(station.amtor_mode)) {
    SendTnc(text);
    return;
  }
  // The AMTOR form replaces the hemisphere letters by punctuation: "," for S and an apostrophe
  // otherwise, then ")" for E and "(" otherwise. Column 34 is left out.
  std::string amtor = "ZOLT DE " + AmtorCall(own.view()) + "/" + std::string(own.Get(19, 6)) + "/" +
                      std::string(own.Get(26, 7)) + (own.At(33) == 'S' ? "," : "'") + std::string(own.Get(35, 8)) +
                      (own.At(43) == 'E' ? ")" : "(") + std::string(base::RTrim(own.From(44)));
  SendAmtor(amtor, false);
}

// The beacon's information field: the stamp and text from column 18, or
// with today's forms a status report of the text alone (today's stations
// read "@DDHHMM/text" as a broken position).
std::string BeaconPacketText(std::string_view beacon) {
  if (TodaysFormsOn()) return ">" + std::string(base::RTrim(base::Field(beacon, 26, 95)));
  return std::string(base::RTrim(base::Field(beacon, 18, 103)));
}

// Reads the unproto line from the TNC ("UNPROTO ZOLT VIA RELAY") and takes
// the path after "ZOLT VIA ". An answer without "ZOLT" leaves the path as it
// was; the lines before the answer (a prompt, a monitor line) are skipped.
void ReadPathFromTnc() {
  // The TNC must already be in command mode, or this line would go out as a packet.
  SendTnc("UN ");
  constexpr int kLinesTried = 4;
  for (int i = 0; i < kLinesTried; ++i) {
    std::string line;
    if (!ReadTncLine(line)) return;
    const size_t at = base::Upper(line).find("ZOLT", 3);
    if (at == std::string::npos) continue;
    // "ZOLT VIA " is 9 characters long. In "UNPROTO ZOLT VIA RELAY" the word is found at 8, so the
    // path starts at 17. In "UNPROTO ZOLT" 17 lies past the end, and the path becomes empty.
    station.unproto_path = at + 9 <= line.size() ? std::string(base::Trim(line.substr(at + 9))) : "";
    return;
  }
}

void SetUnprotoPath(const std::string& path) {
  SendTnc("UNPROTO ZOLT VIA " + path);
  TncPause(0.2f);
  // Kept apart from the fixed wait so that TncPause can scale it: 20 characters give 0.06 s, which
  // becomes 0.48 s at 1200 baud. One wait of 0.26 s would not be scaled.
  TncPause(0.003f * static_cast<float>(path.size()));
}

int PathSlot(const std::string& key) {
  if (key.size() != 1) return 0;
  const char* at = std::strchr(kPathKeys, key[0]);
  // strchr also finds the terminating zero, hence the test of *at. Key "1" is at offset 4 and
  // gives slot 5; 0 means no such key.
  return at && *at ? static_cast<int>(at - kPathKeys) + 1 : 0;
}

void ListDigiPaths() {
  auto& ega = host().ega;
  ega.Cls();
  station.screen_name = "DIGipath";
  PrintInRow(2, 1, " DIGIPEATER PATHS SAVED ");
  int row = 4;
  for (int i = 1; i <= base::kDigiPathCount; ++i)
    if (!station.digi_paths[i].IsBlank()) PrintInRow(row++, 2, station.digi_paths[i].Trimmed());
  Present();
}

void RecallDigiPath(const std::string& key) {
  auto& s = station;
  for (int i = 1; i <= base::kDigiPathCount; ++i) {
    if (key.empty() || s.digi_paths[i].At(1) != key[0]) continue;
    s.unproto_path = std::string(base::RTrim(s.digi_paths[i].From(3)));
    SendCtrlC();
    TncPause(0.1f);
    SendTnc("UNPROTO ZOLT VIA " + s.unproto_path);
    TncPause(0.1f);
    TncPause(0.003f * static_cast<float>(s.unproto_path.size()));
    SendTnc("conv");
    return;
  }
  ui::BoxedNotice(s.bottom_row, kYellow, "NO Digipath saved under that name.  Use OPS-DIGI-V to save a Digipath.");
}

// Above the path question: what today's digipeaters make of the own path.
void ShowPathNote() {
  const std::string note = PathNote(station.unproto_path);
  if (!note.empty()) ui::BoxedNotice(station.bottom_row - 1, kLightRed, base::Fit(" " + note, 80));
}

}  // namespace

void SendPrefix() {
  auto& s = station;
  s.last_sent_time = Now();
  ui::ShowStatusField(" Sending to TNC      ", kYellow);
  if (!On(s.quiet_on) && host().speaker) host().speaker->Play({3000, 1});
  Pause(0.2f);
  if (Contains(s.unproto_path, "GATE") && !On(s.hf_band))
    ShowPathWarning({" You have GATE included in your VHF path!  Every ",
                     " BCN, POS, OBJ, MSG, ACK, etc, that your station ",
                     " sends is being forced out onto HF via the local ",
                     " GATEway.  HF is four times slower and a few VHF ",
                     " stations with GATE set, will tie up the HF ZOLT ",
                     " net nationwide!  GATE was designed for HF boats ",
                     " and mobiles to relay their  movements back home ",
                     " onto VHF.  The net will choke if VHFers use it. "});
  if (Contains(s.unproto_path, "ECHO") && On(s.hf_band))
    ShowPathWarning({" You have  ECHO  included in your HF path!  Every ",
                     " single packet from your station will be REPEATED ",
                     " by EVERY other station on frequency.   On a good ",
                     " day YOU ARE TOTALLY  BLOCKING THE FREQUENCY FOR ",
                     " EVERYONE ELSE!  Is your EGO that BIG?????       "});
}

bool SendBeacon(bool forced) {
  auto& s = station;
  if (!forced && !(Now() > s.next_beacon)) return false;
  const auto& beacon = s.latest_list[0];
  const std::string text = BeaconPacketText(beacon.view());
  if (On(s.amtor_mode)) {
    SendAmtor("ZOLT DE " + AmtorCall(beacon.view()) + "/" + std::string(beacon.Get(19, 6)) + " " +
              std::string(base::RTrim(beacon.From(26))),
              true);
  } else {
    SendCtrlC();
    TncPause(0.02f);
    SendPrefix();
    CheckCommandPrompt();
    SendTnc("MYCALL " + std::string(base::RTrim(s.my_call)));
    DiscardAnswer();
    SendTnc("D");
    TncPause(0.02f);
    DiscardAnswer();
    if (!s.tnc_beacon_text.empty()) {
      SendTnc(s.tnc_beacon_text);
      s.tnc_beacon_text.clear();
      DiscardAnswer();
    }
    SendTnc("conv");
    TncPause(0.1f);
    SendTnc(text);
  }
  if (!forced) {
    s.beacon_period = Grown(s.beacon_period, 2);
    s.next_beacon = Now() + s.beacon_period;
  }
  return true;
}

// Both tests are needed: the flag may be clear while the record still holds the zero latitude.
bool OwnPositionSet() {
  return !On(station.own_pos_unset) && station.posit_list[0].Get(26, 7) != kNoLatitude;
}

// Without a latitude nothing is sent, yet the prefix, the comparison and the timer still run. The
// stamps must be refreshed before the text is copied from the record.
bool SendOwnPosit(bool forced) {
  auto& s = station;
  if (!forced && !(Now() > s.next_posit)) return false;
  // 1., 2.
  PrepareTypedPosition();
  const auto& own = s.posit_list[0];
  // 3., 4.
  std::string text(base::RTrim(own.From(18)));
  SendPrefix();
  if (On(s.grid_posits)) text = std::string(own.Get(18, 8)) + std::string(base::RTrim(own.From(45)));
  // 5.
  if (own.Get(26, 7) != kNoLatitude) SendOwnPositText(own, text);
  // 6.
  if (PositionChanged(text, s.last_posit_text)) {
    s.posit_period = AuxDeviceInUse() ? s.aux_xmit_period : 8;
    // The first character of the text gives way to "/". The min keeps substr in range when the
    // text is empty.
    if (OwnPositionSet()) s.tnc_beacon_text = "BT /" + text.substr(std::min<size_t>(1, text.size()));
  } else if (!forced) {
    // Only an unchanged, unforced position backs off, from 8 s to 18 and then 38.
    s.posit_period = 2 + 2 * s.posit_period;
  }
  s.posit_period = std::min(s.posit_period, s.max_period);
  // 7.
  s.last_posit_text = text;
  // Unlike a forced beacon, a forced position also restarts the timer.
  s.next_posit = Now() + s.posit_period;
  return true;
}

bool SendObject(char kind, int index, bool forced) {
  auto& s = station;
  // 1.
  if ((kind != '+' && kind != '_') || !On(s.uplinks_on)) return false;
  if (index < 1 || index >= static_cast<int>(s.next_xmit.size())) return false;
  // 2.
  s.object_pending = base::kTrue;
  const float due = s.next_xmit[index];
  if (due > Now() && due < s.next_object) s.next_object = due;
  // 3.
  if (!forced && !(Now() > due && On(s.xmt_on))) return false;
  const auto& object = s.posit_list[index];
  SendPrefix();
  Pause(0.4f * s.slowness_factor);
  SendTnc(WithDataType(';', std::string(object.Get(1, 9)) + (kind == '+' ? '*' : '_') +
                                std::string(base::RTrim(object.From(19)))));
  if (!forced) {
    s.xmit_interval[index] = Grown(s.xmit_interval[index], 1.5f);
    s.next_xmit[index] = Now() + s.xmit_interval[index];
    s.next_object = s.next_xmit[index];
  }
  return true;
}

void ShowBeaconText() {
  auto& s = station;
  const auto& beacon = s.latest_list[0];
  PrintInRow(s.bottom_row - 1, 1, base::Fit(" Beacon Text is: " + std::string(beacon.Get(18, 63)), 80));
  PrintInRow(s.bottom_row, 1, base::Fit(beacon.From(81), 80));
  ui::FrameRows(s.bottom_row - 1, s.bottom_row, kLightGreen);
  Present();
}

void EnterBeaconText() {
  auto& s = station;
  ShowBeaconText();
  const std::string answer = ui::Ask("Enter new Beacon Text... ");
  if (answer.empty()) return;
  base::MakeStamps();
  auto&& beacon = s.latest_list[0];
  beacon.Put(1, 17, std::string(base::Fit(s.my_call, 9)) + " " + s.stamp_recv);
  if (beacon.At(25) != ']') beacon.Put(18, 8, s.stamp_posit);
  beacon.Put(26, 95, answer);
  if (On(s.grid_posits)) s.posit_list[0].Put(45, 36, answer);
  ShowBeaconText();
  s.beacon_period = 8;
  s.next_beacon = Now();
  s.latest_index = 0;
  ui::RefreshListLine(beacon.view(), " Bcn", static_cast<int>(s.latest_page));
  if (!On(s.dx_mode)) base::AppendAllList(beacon);
}

void ShowPath() {
  SendCtrlC();
  ReadPathFromTnc();
  ShowPathNote();
  const std::string answer =
      ui::Ask("Currently via " + station.unproto_path + ".  Enter new path, or NONE? ");
  if (!answer.empty()) {
    SendTnc(base::Upper(answer) == "NONE" ? "UNPROTO ZOLT" : "UNPROTO ZOLT VIA " + answer);
    TncPause(0.2f);
    TncPause(0.003f * static_cast<float>(answer.size()));
    ReadPathFromTnc();
    ShowPathNote();
  }
  TncPause(0.02f);
  SendTnc("conv");
}

void EnterPath() {
  SendCtrlC();
  const std::string answer = ui::Ask("Enter new path DIGI1,DIGI2,ETC (or CR for no change)? ");
  if (!answer.empty()) {
    station.unproto_path = answer;
    SetUnprotoPath(answer);
    ShowPathNote();
  }
  TncPause(0.02f);
  SendTnc("conv");
}

void DigipathMenu() {
  auto& s = station;
  const std::string key = ui::MenuPrompt("SELECT: N,E,S,W,1NE,2SE,3SW,4NW, Big, Dirct, Hf, Omni, Relay, (List,saVe)");
  if (key.empty()) return;
  if (key == "V") {
    const std::string which = ui::MenuPrompt("SAVE WHICH?  N,E,S,W,1NE,2SE,3SW,4NW, Big, Dirct, Hf, Omni, Relay");
    const int slot = PathSlot(which);
    if (slot == 0) return;
    s.digi_paths[slot].Assign(which + ":" + s.unproto_path);
    ui::BoxedNotice(s.bottom_row, kYellow, "LOADED " + std::string(s.digi_paths[slot].Trimmed()));
  } else if (key == "L") {
    ListDigiPaths();
  } else {
    RecallDigiPath(key);
  }
}

void Ping() {
  SendPrefix();
  // The prefix runs even with transmission switched off; only the packet depends on xmt_on.
  if (On(station.xmt_on)) SendTnc("Ping! (test pkt via " + station.unproto_path + ")");
}

}  // namespace zolt::link

// The main loop, its periodic tasks, the transmit scheduler and the status
// row; see main_loop.h.
#include "core/main_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/errors.h"
#include "base/number.h"
#include "base/state.h"
#include "base/tables.h"
#include "base/time_of_day.h"
#include "core/keys.h"
#include "decode/auxiliary.h"
#include "decode/dx_cluster.h"
#include "decode/receive.h"
#include "decode/station_update.h"
#include "files/backup.h"
#include "link/serial_link.h"
#include "link/tnc_setup.h"
#include "link/transmit.h"
#include "map/projection.h"
#include "map/range_plots.h"
#include "platform/host.h"
#include "screens/hooked_station.h"
#include "screens/messages.h"
#include "screens/morse.h"
#include "ui/prompt.h"
#include "ui/station_rows.h"

namespace zolt::core {
namespace {

using base::Field;
using base::Index;
using base::Int;
using base::LTrim;
using base::MakeStamps;
using base::Now;
using base::On;
using base::RTrim;
using base::Randomize;
using base::SecondsSince;
using base::State;
using base::Str;
using base::ZeroPad;
using base::kHourColumns;
using base::kMailRingSlots;
using base::kOutMsgBound;
using base::kStationBound;
using base::kTrue;
using platform::host;

// A deferred NMEA position is applied this long after it was built.
constexpr float kDeferredWait_s = 2;
// Shortest wait between passes: a wait that ends exactly on a due time
// would otherwise be followed by a wait of nothing.
constexpr double kMinIdle_s = 0.01;
constexpr float kScreenSaverDelay_s = 300;
constexpr float kFadeRestore_s = 3600;
constexpr float kChannelLoadCheck_s = 15;  // channel load updated this often
constexpr float kObjectLookAhead_s = 600;
constexpr float kDxMailSortDelay_s = 6;  // the DX mail sort waits this long after a new line
constexpr int kLastHourColumn = 23;

// Set when the Q command's quit dialogue has run and the user confirmed.
bool quit_dialogue_done = false;

using namespace platform::colour;



using platform::PrintInRow;

// Prints a text and frames exactly the columns it covers.
void FramedText(int row, int column, std::string_view text, int colour) {
  PrintInRow(row, column, text);
  const int x_from = (column - 1) * 8;
  ui::FrameRow(row, colour, std::max(0, x_from - 1), x_from + static_cast<int>(text.size()) * 8);
}

// ---- Main loop pass ----

// An NMEA position of another station that got no course sentence
// within 2 s is applied as it is.
void ApplyDeferredPosition() {
  State& s = station;
  if (s.deferred_pos_time == 0 || SecondsSince(s.deferred_pos_time) <= kDeferredWait_s) return;
  const int index = Index(s.deferred_index);
  s.deferred_index = -1;
  s.deferred_pos_time = 0;
  // A fix whose entry has gone (the list was cleared meanwhile) is dropped.
  if (index < 0 || index > Index(s.posit_count)) return;
  s.found_index = static_cast<float>(index);
  s.update_record = s.deferred_record;
  ui::RefreshListLine(s.posit_list[index].view(), " Pos", Index(s.posit_page));
  decode::UpdateStation();
}

// Reception runs once a line is likely complete (10 characters).
void ReceiveFromTnc() {
  const State& s = station;
  const auto& port = host().tnc_port;
  if (!On(s.tnc_present) || !port || s.link_mode != "TNC") return;
  // Lines the reader already holds count before the port is asked.
  const std::size_t held = s.rx_pending.size();
  if (held > 9 || held + static_cast<std::size_t>(std::max(port->Available(), 0)) > 9) decode::ReceiveLines();
}

// Time until the next item falls due: the periodic tasks, a deferred
// position, a cursor readout waiting for the keys to pause. Between them
// the loop sleeps (input wakes it sooner), held between the shortest wait
// and the periodic interval.
double SecondsToNextDue() {
  State& s = station;
  // Reception stopped at its bound with lines waiting: the next pass comes
  // at once.
  if (std::exchange(s.rx_backlog, false)) return 0;
  double wait_s = kPeriodicInterval_s - std::fabs(Now() - s.periodic_time);
  if (s.deferred_pos_time != 0)
    wait_s = std::min<double>(wait_s, kDeferredWait_s - SecondsSince(s.deferred_pos_time));
  if (On(s.readout_pending)) wait_s = std::min<double>(wait_s, map::kReadoutPause_s - (Now() - s.last_key_time));
  return std::clamp(wait_s + kMinIdle_s, kMinIdle_s, kPeriodicInterval_s + kMinIdle_s);
}

// ---- Periodic tasks ----

// Net control moves its start index on by one per cycle and finds
// the first live object ("*") from there; returns its entry, or -1.
int NextNetconObject() {
  State& s = station;
  s.netcon_next += 1;
  if (s.netcon_next > s.posit_count) s.netcon_next = 1;
  for (int i = Index(s.netcon_next); i <= std::min(Index(s.posit_count), kStationBound); ++i)
    if (s.posit_list[i].At(18) == '*') return i;
  return -1;
}

void NetconStep() {
  State& s = station;
  if (!On(s.netcon_next) || Now() - s.netcon_time <= s.netcon_period) return;
  // The object found goes out once as if it were an own object, forced.
  if (const int index = NextNetconObject(); index > 0) link::SendObject('+', index, true);
  s.netcon_time = Now();
}

int HourColumn() { return std::clamp(Index(station.hour_index), 0, kHourColumns - 1); }

bool HourChanged() { return station.current_hour != station.heard_counts[HourColumn()][0]; }

// The alarm station moved: eight short high tones and the station shown,
// once for each alarm (the station update raises a new one on each move).
void SoundAlarm() {
  State& s = station;
  if (!On(s.alarm_raised) || On(s.alarm_shown)) return;
  for (int i = 0; i < 8; ++i) {
    host().speaker->Play(platform::Tone{2000, 1});
    link::Pause(0.1);
  }
  s.alarm_shown = kTrue;
  s.found_index = s.alarm_index;
  screens::ShowStation(Index(s.alarm_index));
}

void ScreenSaver() {
  const State& s = station;
  if (!On(s.screen_saver_on) || Now() - s.last_key_time <= kScreenSaverDelay_s) return;
  host().ega.Cls();
  PrintInRow(1, 1, "ScrnSaved...");
}

bool IsTimeMark(int slot) { return station.mail_ring[slot].At(5) == '*'; }

std::string TwoDigits(int n) { return ZeroPad(n, 2); }

// ---- Transmit scheduler ----

// The clock went back past midnight: every due time becomes its period
// counted from midnight.
void RebaseDueTimes() {
  State& s = station;
  s.next_beacon = s.beacon_period;
  s.next_posit = s.posit_period;
  for (int i = 1; i <= kOutMsgBound; ++i) s.msg_next_xmit[i] = s.msg_interval[i];
  const int last = std::min(Index(s.posit_count), static_cast<int>(s.next_xmit.size()) - 1);
  for (int i = 1; i <= last; ++i) s.next_xmit[i] = s.xmit_interval[i];
}

// Every own object is offered to the object transmitter, which sends those
// that are due and notes the earliest next one for the status row.
void ObjectStep(float now, bool forced) {
  State& s = station;
  s.next_object = now + kObjectLookAhead_s;
  s.object_pending = 0;
  const int last = std::min(Index(s.posit_count), static_cast<int>(s.next_xmit.size()) - 1);
  for (int i = 1; i <= last; ++i) link::SendObject(s.posit_list[i].At(18), i, forced);
}

// ---- Status line ----

// The status field, columns 52-80 of row 1, as the user sees it: blank but
// for the time (columns 52-59) and, with a TNC, the transmit state and the
// countdowns (columns 60-80).
constexpr int kStatusColumn = 52;
constexpr int kCountdownColumn = 60;
constexpr std::size_t kStatusWidth = platform::Ega::kColumns - kStatusColumn + 1;

// Copies `text` into `field` from the field's `column`, cut at its end, as
// printing it there would show it.
void Overlay(std::string& field, int column, std::string_view text) {
  const std::size_t at = static_cast<std::size_t>(column - kStatusColumn);
  if (at < field.size()) field.replace(at, std::min(text.size(), field.size() - at), text.substr(0, field.size() - at));
}

// The countdowns to the next beacon, position, object and message.
std::string CountdownText(float now) {
  const State& s = station;
  std::string text = "B" + FormatToGo(s.next_beacon - now) + " P" + FormatToGo(s.next_posit - now);
  text += On(s.object_pending) ? " O" + FormatToGo(s.next_object - now) : std::string(4, ' ');
  float message_due = 0;
  text += screens::NextMessageDue(message_due) ? " M" + FormatToGo(message_due - now) : std::string(4, ' ');
  return text;
}

// A pending query goes out with the status row's refresh.
void SendPendingQuery() {
  State& s = station;
  if (s.query_count <= 0) return;
  link::SendPrefix();
  link::SendTnc(s.query_text);
  s.query_count -= 1;
}

// Notices in the middle of the row.
void ShowModeNotices() {
  const State& s = station;
  if (On(s.streets_on)) PrintInRow(1, 18, std::string(31, ' '));
  if (s.tracking_index >= 0) FramedText(1, 23, " AUTO-TRACK MODE IS ON ", kYellow);
  if (On(s.timesync)) PrintInRow(1, 17, " WAITING FOR NEXT GPS TIME... ");
  if (On(s.dx_mode)) PrintInRow(1, 18, " DX CLUSTER MODE  IS ON  ");
}

// Once per transmission, 12 s after it, warn when no digipeater
// repeated it. Nothing is checked before the first own transmission.
void DigipeatCheck() {
  State& s = station;
  const float now = Now();
  if (s.unproto_path.size() < 3 || !On(s.xmt_on) || !On(s.tnc_present)) return;
  if (s.last_sent_time == 0 || now - s.last_sent_time <= 12) return;
  s.last_sent_time = now + 900;
  if (now - s.last_digi_heard > 18)
    ui::BoxedNotice(s.bottom_row, kLightRed, " ZOLT did not see a DIGIpeat of your last packet...  ");
}

// The mode switch in force, shown on the map; the last one set wins.
void ShowModeFlag() {
  const State& s = station;
  std::string word;
  if (On(s.amtor_mode)) word = "AMTOR  ";
  if (On(s.grid_posits)) word = "GridSQ ";
  if (On(s.spcl_mode)) word = "IGNORE ";
  if (On(s.hear_own)) word = "Slave  ";
  if (word.empty() || s.screen_name != "MAP") return;
  FramedText(4, 1, " Mode    " + word, kYellow);
}

// In DX mode the DX mail lines are sorted once no new line has come for a
// few seconds, so that a burst of mail lines is sorted once.
void SortNewDxMail() {
  const State& s = station;
  if (On(s.dx_mode) && s.dx_mail_time != 0 && SecondsSince(s.dx_mail_time) > kDxMailSortDelay_s)
    decode::SortDxMail();
}

}  // namespace

void MainLoopPass() {
  State& s = station;
  s.error_code = 0;
  if (std::fabs(Now() - s.periodic_time) > kPeriodicInterval_s) PeriodicTasks();
  ApplyDeferredPosition();
  ReceiveFromTnc();
  decode::ReceiveFeedLines();
  DispatchKeys();
  decode::PollAuxiliary();
  screens::PlayWaitingMorse();
}

void RunMainLoop() {
  auto& h = host();
  quit_dialogue_done = false;
  while (!h.quit_requested) {
    MainLoopPass();
    if (h.quit_requested) break;
    h.driver->Idle(SecondsToNextDue());
  }
  // A quit from outside (window closed, a signal) has had no dialogue yet:
  // the dialogue then asks nothing, but still gives the TNC back its own
  // settings.
  if (!quit_dialogue_done) link::QuitTnc();
  // Every way out keeps the lists in BACKUP.BK; a run whose lists could be
  // kept nowhere did not end well, whatever the user asked.
  const bool kept = files::SaveQuitBackup();
  if (h.driver) h.driver->Ended();
  if (!kept) throw base::ProgramEnd{1, ""};
}

void QuitCommand() {
  if (!link::QuitTnc()) return;
  quit_dialogue_done = true;
  host().quit_requested = true;
}

void PeriodicTasks() {
  State& s = station;
  s.periodic_time = Now();
  MakeStamps();
  Randomize(static_cast<uint32_t>(s.periodic_time * 100));
  SortNewDxMail();
  NetconStep();
  if (HourChanged()) HourlyTick();
  SoundAlarm();
  ScreenSaver();
  TransmitCycle();
  StatusLine();
  s.slowness_factor = On(s.hf_band) ? 2 : 1;
  if (On(s.log_request)) {
    s.log_request = 0;
    files::WriteBeaconLog(false);
  }
  if (SecondsSince(s.load_time) > kChannelLoadCheck_s) map::ChannelLoad();
  if (Now() - s.fade_off_time > kFadeRestore_s) s.fade_on = kTrue;
}

void HourlyTick() {
  State& s = station;
  s.hour_index = static_cast<float>(std::min(HourColumn(), kLastHourColumn) + 1);
  s.heard_counts[HourColumn()][0] = static_cast<int16_t>(s.current_hour);
  if (s.hour_index > kLastHourColumn) {
    // Column c takes column c + 1; column 25 is never written, so the hour
    // just begun starts again from zero counts in column 23.
    const int last_row = std::clamp(Index(s.latest_count), 0, kStationBound - 1);
    for (int c = 1; c <= kHourColumns - 2; ++c)
      for (int row = 0; row <= last_row; ++row) s.heard_counts[c][row] = s.heard_counts[c + 1][row];
    s.hour_index -= 1;
  }
  map::CancelOldBeamHeading();
  AddTimeMark();
}

void AddTimeMark() {
  State& s = station;
  int slot = Index(s.mail_ring_index);
  if (slot < 1 || slot > kMailRingSlots) {
    slot = 1;
  } else {
    const int before = slot == 1 ? kMailRingSlots : slot - 1;
    if (!(IsTimeMark(slot) && IsTimeMark(before))) slot = slot == kMailRingSlots ? 1 : slot + 1;
  }
  s.mail_ring_index = static_cast<float>(slot);
  const platform::ClockReading t = host().clock->Now();
  const std::string date = TwoDigits(t.month) + "-" + TwoDigits(t.day) + "-" + ZeroPad(t.year, 4);
  const std::string time = TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
  s.mail_ring[slot].Assign("TIME*TICK:" + date + " " + time);
}

void TransmitCycle() {
  State& s = station;
  const float now = Now();
  if (now < s.transmit_cycle_time) RebaseDueTimes();
  s.transmit_cycle_time = now;
  const bool forced = s.last_key == "X";
  if (On(s.xmt_on) || forced) {
    link::SendBeacon(forced);
    link::SendOwnPosit(forced);
    ObjectStep(Now(), forced);
    screens::RunMessageScheduler();
  }
  s.last_key.clear();
}

void StatusLine() {
  const State& s = station;
  const float now = Now();
  int frame_colour = 0;
  // The whole field is composed first and each cell printed once: no tail
  // of an earlier text (" ReDrawing " and the map's name) stays beside the
  // time. The time is printed last, so the cursor stays after it.
  const std::string time = "At " + std::string(Field(s.stamp_recv, 3, 4)) + (On(s.zulu_clock) ? "z" : " ");
  std::string field(kStatusWidth, ' ');
  if (On(s.tnc_present)) {
    Overlay(field, kCountdownColumn, On(s.xmt_on) ? " ToGo:" : " OFF! ");
    Overlay(field, kCountdownColumn + 6, CountdownText(now));
    frame_colour = On(s.xmt_on) ? kLightRed : kLightMagenta;
  }
  const int after_time = kStatusColumn + static_cast<int>(time.size());
  PrintInRow(1, after_time, std::string_view(field).substr(time.size()));
  if (On(s.tnc_present)) SendPendingQuery();
  PrintInRow(1, kStatusColumn, time);
  ui::FrameRow(1, frame_colour, 404, 639);
  ShowModeNotices();
  DigipeatCheck();
  ShowModeFlag();
}

std::string FormatToGo(float seconds) {
  // An item already due counts as due now.
  const double whole_s = std::max(0.0, Int(seconds));
  if (whole_s < 99) {
    const std::string digits = Str(whole_s);
    return digits.substr(digits.size() - 2);
  }
  if (whole_s >= 600) return ">9";
  return std::string(RTrim(LTrim(Str(Int(whole_s / 60))))) + "m";
}

}  // namespace zolt::core

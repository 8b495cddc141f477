// The message screens and the own messages; see messages.h.
//
// Design: OutMsgLines 1..OutCount are the own lines in the order queued,
// with MsgNextXmit and MsgInterval beside them; TrafficLines 1..TrafficCount
// the lines received, oldest first, with their duplicate counts. The two
// share one window whose rows are counted up from the status rows, so the
// window grows upwards as lines are added. Only ComposeMessage and the
// removals change OutCount; only reception (decode/message_reception) and
// KillIncoming change TrafficCount.
#include "screens/messages.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/record.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "base/time_of_day.h"
#include "decode/message_reception.h"
#include "link/serial_link.h"
#include "link/todays_forms.h"
#include "link/transmit.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::screens {
namespace {

using decode::BulletinCount;
using decode::CallField;
using decode::FileBulletin;
using decode::IsAcknowledged;
using decode::kTextLength;
using decode::MakeDueNow;
using decode::MessageSound;
using decode::NoteInAllList;
using decode::OutCount;
using decode::OwnCall;
using decode::TrafficCount;
using decode::WithoutNumber;
using base::Index;
using base::Mid;
using base::Now;
using base::SecondsSince;
using base::station;
using platform::host;
using platform::PrintInRow;
using namespace platform::colour;

constexpr int kMostOutgoing = 9;       // OutMsgLines slots in use at most
constexpr float kBulletinAlertEvery_s = 10;

const std::string kBulletinTitle = " BULLETINS OF GENERAL INTEREST  ";
const std::string kMailBanner =
    "          READING THE MAIL ...    (ZOLT processing continues)                   ";

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// The window's rows: outgoing lines from the top, incoming lines below them,
// the last one on the row above the status rows.
int FirstOutgoingRow() { return station.bottom_row - 1 - TrafficCount() - OutCount(); }
int FirstIncomingRow() { return station.bottom_row - 1 - TrafficCount(); }

// The window's frame runs one pixel outside its rows; the outgoing lines'
// frame shares its top edge and runs along the top of the incoming lines.
void FrameWindow(int colour) {
  const int h = station.row_height;
  host().ega.Box(0, (FirstOutgoingRow() - 1) * h - 1, 638, (station.bottom_row - 2) * h, colour);
}

void FrameOutgoing(int colour) {
  if (OutCount() == 0) return;
  const int h = station.row_height;
  host().ega.Box(0, (FirstOutgoingRow() - 1) * h - 1, 638, (FirstIncomingRow() - 1) * h, colour);
}

void BlankRowAboveWindow() { PrintInRow(FirstOutgoingRow() - 1, 1, std::string(80, ' ')); }

// Text printed over a coloured band keeps the band behind its letters.
void PrintOnBand(int row, int column, std::string_view text, int band_colour) {
  auto& ega = host().ega;
  const int fg = ega.text_foreground(), bg = ega.text_background();
  ega.SetTextColour(kWhite, band_colour);
  PrintInRow(row, column, text);
  ega.SetTextColour(fg, bg);
}

// A full-screen page on page 0; the message window is no longer shown.
void ClearForPage(std::string_view screen_name) {
  auto& ega = host().ega;
  ega.SetPages(0, 0);
  ega.Cls();
  station.screen_name = std::string(screen_name);
  station.msgs_shown = 0;
}

// Prints a notice at a row and frames exactly the columns it covers.
void FramedText(int row, int column, std::string_view text, int colour) {
  PrintInRow(row, column, text);
  const int x_from = (column - 1) * 8;
  ui::FrameRow(row, colour, std::max(0, x_from - 1), std::min(639, x_from + static_cast<int>(text.size()) * 8));
}

// ---- Outgoing lines ----

// Removes outgoing line i; the later lines move down with their times.
void RemoveOutgoing(int i) {
  auto& s = station;
  const int count = OutCount();
  for (int j = i; j < count; ++j) {
    s.out_msg_lines[j] = s.out_msg_lines[j + 1];
    s.msg_next_xmit[j] = s.msg_next_xmit[j + 1];
    s.msg_interval[j] = s.msg_interval[j + 1];
  }
  s.out_msg_lines[count].clear();
  s.out_msg_count = static_cast<float>(count - 1);
  BlankRowAboveWindow();
}

template <typename Pred>
bool RemoveFirstOutgoing(Pred pred) {
  for (int i = 1; i <= OutCount(); ++i) {
    if (pred(station.out_msg_lines[i])) {
      RemoveOutgoing(i);
      return true;
    }
  }
  return false;
}

bool RemoveFirstAcknowledged() { return RemoveFirstOutgoing([](const std::string& l) { return IsAcknowledged(l); }); }

// A queued slot that got no message is given back.
void GiveBackSlot() {
  auto& s = station;
  const int count = OutCount();
  s.out_msg_lines[count].clear();
  s.out_msg_count = static_cast<float>(std::max(0, count - 1));
}

// The addressee offered first: the hooked station, the previous outgoing
// line's addressee, or the sender of the newest incoming line; a bulletin
// moves on to the next identifier.
std::string DefaultAddressee() {
  auto& s = station;
  std::string addressee;
  const int hooked = Index(s.hooked_index);
  if (hooked > 0 && hooked <= base::kStationBound) {
    addressee = std::string(s.posit_list[hooked].Get(1, 9));
    s.hooked_index = -1;
  } else {
    addressee = CallField(s.out_msg_lines[std::max(0, OutCount() - 1)]);
    if (base::Trim(addressee).empty()) addressee = CallField(s.traffic_lines[TrafficCount()]);
  }
  if (StartsWith(addressee, "BLN") && addressee.size() >= 4) {
    addressee[3] = static_cast<char>(addressee[3] + 1);
    if (addressee[3] > '9') addressee[3] = '0';
  }
  return base::Fit(addressee, 9);
}

// The answer row's frame and tone, then a typed line at `column`.
std::string ReadAtColumn(int row, int column, int max_chars) {
  FrameOutgoing(kLightCyan);
  MessageSound(1000, 3);
  host().ega.Locate(row, column);
  return ui::ReadAnswer(max_chars);
}

}  // namespace

void ComposeMessage() {
  auto& s = station;
  // 1.
  if (OutCount() + TrafficCount() > 13) s.screen_name = "MSGS";
  // 2.
  const bool removed = OutCount() >= kMostOutgoing && RemoveFirstAcknowledged();
  if ((OutCount() >= kMostOutgoing && !removed) || OutCount() + TrafficCount() > 21) {
    ui::BoxedNotice(s.bottom_row - 1, kLightRed, "*** Outgoing MSG buffer full!   ");
    return;
  }
  // 3.
  const int slot = OutCount() + 1;
  s.out_msg_count = static_cast<float>(slot);
  s.out_msg_lines[slot].clear();
  ui::BoxedNotice(s.bottom_row, kLightRed,
                   " ***  ZOLT msgs are NOT efficient for RAG CHEWS on a busy freq!  Pse CNCT  *** ");
  ShowMessageWindow();
  const int row = s.bottom_row - 2 - TrafficCount();
  // 4., 5.
  std::string addressee = DefaultAddressee();
  PrintInRow(row, 1, "To:" + addressee + std::string(68, ' '));
  std::string answer = ReadAtColumn(row, 4, 10);
  if (!answer.empty() && answer[0] == ' ') answer.erase(0, 1);
  if (!answer.empty()) addressee = base::Fit(base::Upper(answer), 9);
  // 6.
  PrintInRow(row, 1, "Entr MsgText:           ");
  std::string text = ReadAtColumn(row, 14, kTextLength);
  s.msgs_shown = 0;
  // 7. A note for the log only.
  if (addressee == "LOG      ") {
    if (!text.empty()) NoteInAllList(">" + addressee + ":" + text);
    GiveBackSlot();
    ShowMessageWindow();
    return;
  }
  // 8.
  if (text.empty()) {
    GiveBackSlot();
    ShowMessageWindow();
    return;
  }
  // 9.
  if (text.size() < 6) text += "    ";
  s.msg_number = s.msg_number >= 9 ? 1 : s.msg_number + 1;
  const std::string line = addressee + ":" + text.substr(0, kTextLength) + "{" + std::to_string(Index(s.msg_number));
  s.out_msg_lines[slot] = line;
  MakeDueNow(slot);
  RunMessageScheduler();
  ShowMessageWindow();
  NoteInAllList(">" + line);
}

void RunMessageScheduler() {
  auto& s = station;
  const bool forced = s.last_key == "X";
  const bool traffic_key = s.last_key == "T";
  // 1.
  if (!base::On(s.xmt_on) && !forced && !traffic_key) return;
  // 2.
  const float now = Now();
  std::set<std::string> addressees;
  for (int i = 1; i <= OutCount(); ++i) {
    const std::string line = s.out_msg_lines[i];
    if (IsAcknowledged(line)) continue;
    // Later lines to the same station wait for this one's acknowledgement.
    if (!addressees.insert(CallField(line)).second) continue;
    if (!(s.msg_next_xmit[i] < now || forced || (traffic_key && base::On(s.msgs_shown)))) continue;
    link::SendPrefix();
    link::SendTnc(link::WithDataType(':', line));
    if (!forced && !traffic_key) {
      s.msg_interval[i] = std::min(s.msg_interval[i] * 1.5f + 2, s.max_period);
      s.msg_next_xmit[i] = now + s.msg_interval[i];
    }
    if (StartsWith(line, "BLN")) FileBulletin(OwnCall(), std::string(base::RTrim(Mid(line, 1, 9))), line);
  }
}

bool NextMessageDue(float& due) {
  const auto& s = station;
  std::set<std::string> addressees;
  bool any = false;
  for (int i = 1; i <= OutCount(); ++i) {
    const std::string& line = s.out_msg_lines[i];
    if (IsAcknowledged(line) || !addressees.insert(CallField(line)).second) continue;
    due = any ? std::min(due, s.msg_next_xmit[i]) : s.msg_next_xmit[i];
    any = true;
  }
  return any;
}

void TransmitTraffic() {
  RunMessageScheduler();
  ShowMessageWindow();
  // T has done its sending: left standing, the next transmit cycle would
  // send every waiting line a second time.
  station.last_key.clear();
}

void EraseOutgoing() {
  auto& s = station;
  if (!base::On(s.msgs_shown)) return;
  // 1., 2.
  bool removed = RemoveFirstAcknowledged();
  if (!removed) removed = RemoveFirstOutgoing([](const std::string& l) { return !StartsWith(l, "BLN"); });
  // 3. Only bulletins: the first goes, the next one starts over.
  if (!removed && OutCount() >= 1) {
    RemoveOutgoing(1);
    if (OutCount() >= 1) {
      MakeDueNow(1);
      RunMessageScheduler();
    }
  }
  // 4.
  ShowMessageWindow();
}

void KillIncoming() {
  auto& s = station;
  if (!base::On(s.msgs_shown)) return;
  const int count = TrafficCount();
  if (count > 0) {
    for (int j = 1; j < count; ++j) {
      s.traffic_lines[j] = s.traffic_lines[j + 1];
      s.traffic_stamps[j] = s.traffic_stamps[j + 1];
    }
    s.traffic_lines[count].clear();
    s.traffic_stamps[count] = 0;
  }
  s.traffic_count = static_cast<float>(std::max(0, count - 1));
  BlankRowAboveWindow();
  ShowMessageWindow();
}

void ShowMessageWindow() {
  auto& s = station;
  // 1.
  if (s.screen_name == "MAIL") {
    host().ega.Cls();
    s.screen_name = "mail";
  }
  // 2.
  const int first_out = FirstOutgoingRow();
  for (int i = 1; i <= OutCount(); ++i)
    PrintInRow(first_out + i - 1, 1, "To " + base::Fit(WithoutNumber(s.out_msg_lines[i]), 77));
  // 3., 4.
  if (s.screen_name == "VIEW" || !base::On(s.msgs_shown)) {
    const int first_in = FirstIncomingRow();
    for (int i = 1; i <= TrafficCount(); ++i)
      PrintInRow(first_in + i - 1, 1, "Fm " + base::Fit(WithoutNumber(s.traffic_lines[i]), 77));
    FrameWindow(kLightMagenta);
    s.msgs_shown = base::kTrue;
  }
  // 5.
  FrameOutgoing(kLightMagenta);
  MessageSound(1000, 3);
}

void ShowBulletins() {
  auto& s = station;
  // 1.
  ClearForPage("BLTNS");
  host().ega.FilledBox(0, 0, 639, static_cast<int>(2.3f * static_cast<float>(s.row_height)), kLightMagenta);
  PrintOnBand(2, 3, kBulletinTitle, kLightMagenta);
  PrintOnBand(2, 52, " alt-E to ERASE Bltns ", kLightMagenta);
  // 2. A blank line between senders, while the page has room for them.
  const int count = BulletinCount();
  const bool separate = s.bottom_row == 43 || s.bulletin_separators + static_cast<float>(count) <= 22;
  int separators = 0;
  int row = 4;
  for (int j = 1; j <= count; ++j) {
    if (j > 1 && s.bulletin_list[j].Get(1, 4) != s.bulletin_list[j - 1].Get(1, 4)) {
      ++separators;
      if (separate) ++row;
    }
    PrintInRow(row++, 1, s.bulletin_list[j].view());
  }
  s.bulletin_separators = static_cast<float>(separators);
  // 3.
  s.new_bulletin = 0;
}

void EraseBulletins() {
  station.bulletin_count = 0;
  ShowBulletins();
}

void ShowMail() {
  auto& s = station;
  ClearForPage("MAIL");
  const int newest = std::clamp(Index(s.mail_ring_index), 0, base::kMailRingSlots);
  for (int k = 1; k <= base::kMailRingSlots; ++k) {
    const int slot = (newest + k - 1) % base::kMailRingSlots + 1;
    PrintInRow(k, 1, s.mail_ring[slot].Trimmed());
  }
  ui::BoxedNotice(s.bottom_row - 1, kLightMagenta, kMailBanner);
  if (s.bottom_row == 43) host().ega.Box(0, 0, 639, base::kMailRingSlots * s.row_height, kLightMagenta);
}

void AnnounceNewBulletin() {
  auto& s = station;
  if (!base::On(s.new_bulletin)) return;
  const float since = SecondsSince(s.bulletin_alert_time);
  if (s.bulletin_alert_time != 0 && since <= kBulletinAlertEvery_s) return;
  FramedText(1, 18, " NEW BULLETIN! CK B-PAGE ", kLightMagenta);
  if (!base::On(s.quiet_on))
    for (const double hz : {200.0, 700.0, 1500.0}) MessageSound(hz, 3);
  s.bulletin_alert_time = Now();
}

}  // namespace zolt::screens

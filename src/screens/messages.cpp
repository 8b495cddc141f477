// Messages, acknowledgements, bulletins and the MAIL ring; see messages.h.
//
// Design: OutMsgLines 1..OutCount are the own lines in the order queued,
// with MsgNextXmit and MsgInterval beside them; TrafficLines 1..TrafficCount
// the lines received, oldest first, with their duplicate counts. The two
// share one window whose rows are counted up from the status rows, so the
// window grows upwards as lines are added. Only ComposeMessage and the
// removals change OutCount; only ReceiveMessage and KillIncoming change
// TrafficCount.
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
#include "decode/message_forms.h"
#include "decode/receive.h"
#include "link/serial_link.h"
#include "link/todays_forms.h"
#include "link/transmit.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::screens {
namespace {

using base::Col;
using decode::IsId;
using decode::IsTodaysMessage;
using decode::MessageId;
using base::Index;
using base::Mid;
using base::MidFrom;
using base::Now;
using base::SecondsSince;
using base::station;
using platform::host;
using platform::PrintInRow;
using namespace platform::colour;

constexpr int kMostOutgoing = 9;       // OutMsgLines slots in use at most
constexpr int kMostBulletins = 23;     // BulletinList records in use at most
constexpr int kTrafficRoom = 22;       // incoming and outgoing lines share this room
constexpr int kTextLength = 67;        // longest text sent; longest stored information part
constexpr int kMailTextLength = 71;    // text columns 10-80 of a MailRing record
constexpr float kFirstInterval_s = 8;  // repeat interval of a line just queued
constexpr float kBulletinAlertEvery_s = 10;
constexpr int kDupesBeforeWarning = 3;

const std::string kBulletinTitle = " BULLETINS OF GENERAL INTEREST  ";
const std::string kMailBanner =
    "          READING THE MAIL ...    (ZOLT processing continues)                   ";

int OutCount() { return std::clamp(Index(station.out_msg_count), 0, base::kOutMsgBound); }
int TrafficCount() { return std::clamp(Index(station.traffic_count), 0, base::kTrafficBound); }
int BulletinCount() { return std::clamp(Index(station.bulletin_count), 0, kMostBulletins); }

void Sound(double hz, double ticks) {
  if (host().speaker) host().speaker->Play(platform::Tone{hz, ticks});
}

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// The own callsign: the first 9 characters of the own PositList record.
std::string OwnCall() { return std::string(base::RTrim(station.posit_list[0].Get(1, 9))); }

// The first 9 characters of a line or callsign field, blank padded.
std::string CallField(std::string_view text) { return base::Fit(text.substr(0, std::min<size_t>(9, text.size())), 9); }

// A line without its trailing "{" and message number or ID.
std::string_view WithoutNumber(std::string_view line) {
  if (line.size() >= 2 && line[line.size() - 2] == '{') {
    line.remove_suffix(2);
  } else if (!MessageId(line).empty()) {
    line = line.substr(0, line.rfind('{'));
  }
  return line;
}

// The number or ID an acknowledgement or reject carries after its "ack":
// the whole ID of letters and digits, or else the one character there.
std::string AnsweredId(const std::string& line, int colon) {
  const std::string_view rest = base::RTrim(MidFrom(line, colon + 14));
  if (rest.size() > 1 && IsId(rest)) return std::string(rest);
  return std::string(1, Col(line, colon + 14));
}

// Whether own line `line` carries the number or ID `id`: a line with a
// one-character number (or none) is matched by its last character, a line
// with a longer ID by the whole ID after its "{".
bool CarriesId(const std::string& line, const std::string& id) {
  const std::string own = MessageId(line);
  if (own.size() <= 1 && id.size() == 1) return !line.empty() && line.back() == id[0];
  return own == id;
}

bool IsAcknowledged(std::string_view line) { return base::UpperIs(base::Field(line, 10, 6), kAckMark); }

// "SNDR>ADDR": the last four characters of each callsign, cut or padded to 9.
std::string RouteKey(std::string_view sender, std::string_view addressee) {
  return base::Fit(std::string(base::Right(base::RTrim(sender), 4)) + ">" +
                       std::string(base::Right(base::RTrim(addressee), 4)),
                   9);
}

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

void MakeDueNow(int i) {
  station.msg_next_xmit[i] = Now() - 1;
  station.msg_interval[i] = kFirstInterval_s;
}

// A queued slot that got no message is given back.
void GiveBackSlot() {
  auto& s = station;
  const int count = OutCount();
  s.out_msg_lines[count].clear();
  s.out_msg_count = static_cast<float>(std::max(0, count - 1));
}

void NoteInAllList(std::string_view text) {
  if (base::On(station.dx_mode)) return;
  base::AppendAllList(base::Record120(text));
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
  Sound(1000, 3);
  host().ega.Locate(row, column);
  return ui::ReadAnswer(max_chars);
}

// ---- Acknowledgements ----

// The own lines to `sender` with number or ID `id` are marked; the next line
// waiting for that addressee goes out at once.
void MarkAcknowledged(const std::string& sender, const std::string& id) {
  auto& s = station;
  const std::string call = CallField(sender);
  for (int i = 1; i <= OutCount(); ++i) {
    std::string& line = s.out_msg_lines[i];
    if (CallField(line) != call || !CarriesId(line, id) || base::Field(line, 14, 2) == "* ") continue;
    if (line.size() < 15) line.resize(15, ' ');
    line.replace(9, 6, kAckMark);
    ShowMessageWindow();
    if (!base::On(s.quiet_on)) Sound(500, 2);
    for (int j = i + 1; j <= OutCount(); ++j) {
      if (CallField(s.out_msg_lines[j]) != call || IsAcknowledged(s.out_msg_lines[j])) continue;
      MakeDueNow(j);
      RunMessageScheduler();
      break;
    }
  }
}

// ---- Incoming lines ----

// A repeat of a stored line: counted, and after the third repeat the
// warning that the own acknowledgements do not get through.
void CountDuplicate(int slot, const std::string& line, const std::string& source) {
  auto& s = station;
  s.traffic_stamps[slot] += 1;
  s.last_tag = "DUPE[" + std::string(base::Trim(base::Str(s.traffic_stamps[slot]))) + "] " + std::string(Mid(line, 1, 70));
  if (s.traffic_stamps[slot] <= kDupesBeforeWarning) return;
  Sound(500, 2);
  ui::BoxedNotice(s.bottom_row - 1, kLightRed,
                   "Your ACKS to " + source + "may not be routed correctly.  Check your digipeater path");
  Sound(500, 2);
}

// Stores a new incoming line; false when there is no room for it.
bool StoreIncoming(const std::string& incoming) {
  auto& s = station;
  const int count = TrafficCount() + 1;
  if (count > kTrafficRoom - OutCount()) return false;
  s.traffic_count = static_cast<float>(count);
  s.traffic_lines[count] = incoming;
  s.traffic_stamps[count] = 0;
  s.msgs_shown = 0;
  ShowMessageWindow();
  NoteInAllList(CallField(incoming) + " " + std::string(WithoutNumber(MidFrom(incoming, 10))));
  decode::CwAnnounce();
  return true;
}

// Whether a callsign is one a TNC can address: one to six capital letters
// and digits, and an SSID of 0 to 15 after a "-".
bool IsAx25Address(std::string_view call) {
  const size_t dash = call.find('-');
  const std::string_view base_call = call.substr(0, dash);
  if (base_call.empty() || base_call.size() > 6) return false;
  const auto alphanumeric = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  if (!std::all_of(base_call.begin(), base_call.end(), alphanumeric)) return false;
  if (dash == std::string_view::npos) return true;
  const std::string_view ssid = call.substr(dash + 1);
  if (ssid.empty() || ssid.size() > 2 || (ssid.size() == 2 && ssid[0] == '0')) return false;
  int value = 0;
  for (const char c : ssid) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 15;
}

// A message number goes back to the TNC in the answer, so it must be a
// visible character: anything else would reach the TNC's command interpreter.
bool IsVisible(char c) { return c > ' ' && c < 0x7F; }

// A message for this station (not an acknowledgement or reject): stored
// or counted as a repeat, and answered with "ack" or "rej" and its whole
// number or ID, in today's form for a message in today's form while the
// setting is on. Only a sender the TNC can address, with a visible number
// (or none), gets an answer.
void TakeMessage(const std::string& line, int colon, const std::string& source, bool todays) {
  auto& s = station;
  const std::string incoming = CallField(source) + std::string(Mid(line, colon + 10, kTextLength));
  const std::string number = MessageId(MidFrom(line, colon + 11));
  const bool answerable = IsAx25Address(base::Trim(source)) && std::all_of(number.begin(), number.end(), IsVisible);
  std::string reply = ":ack" + number;
  int duplicate = 0;
  for (int i = 1; i <= TrafficCount() && duplicate == 0; ++i)
    if (s.traffic_lines[i] == incoming) duplicate = i;
  if (duplicate > 0) {
    CountDuplicate(duplicate, line, source);
  } else {
    if (!StoreIncoming(incoming)) reply = ":rej" + number;
    Sound(1000, 3);
  }
  const std::string answer = CallField(source) + reply;
  if (answerable) link::SendTnc(todays ? link::WithDataType(':', answer) : answer);
}

// ---- Overheard mail ----

void LogMail(const std::string& line, int colon, const std::string& source, const std::string& addressee) {
  auto& s = station;
  if (base::UpperIs(Mid(line, colon + 10, 4), ":ACK")) return;
  const std::string text(Mid(line, colon + 10, kMailTextLength));
  const std::string padded = base::Fit(text, kMailTextLength);
  for (int i = 1; i <= base::kMailRingSlots; ++i)
    if (s.mail_ring[i].Get(10, kMailTextLength) == padded) return;
  int slot = Index(s.mail_ring_index) + 1;
  if (slot < 1 || slot > base::kMailRingSlots) slot = 1;
  s.mail_ring_index = static_cast<float>(slot);
  s.mail_ring[slot].Assign(RouteKey(source, addressee) + text);
  // The page shows the ring in order, so a new record redraws it.
  if (s.screen_name == "MAIL") ShowMail();
}

}  // namespace

void ReceiveMessage(const std::string& line, int header_colon, const std::string& source) {
  auto& s = station;
  // Today's form is the classic message after its data type ":".
  const bool todays = IsTodaysMessage(MidFrom(line, header_colon + 1));
  const int colon = todays ? header_colon + 1 : header_colon;
  // 1.
  s.last_tag = "Msg:";
  // 2. The addressee ends at the first blank from its third character on.
  const int blank = base::Instr(line, colon + 3, ' ');
  const int length = blank > 0 ? blank - (colon + 1) : static_cast<int>(line.size()) - colon;
  const std::string addressee = base::Upper(Mid(line, colon + 1, std::clamp(length, 0, 9)));
  // 3. Traffic between other stations.
  if (addressee != OwnCall()) {
    if (Mid(line, colon + 1, 3) == "BLN") {
      FileBulletin(source, addressee, MidFrom(line, colon + 1));
    } else {
      LogMail(line, colon, source, addressee);
    }
    if (s.screen_name == "VIEW") ui::FrameStatusBand(kLightMagenta);
    return;
  }
  // 4.
  const std::string t = base::Upper(Mid(line, colon + 11, 3));
  // 5.
  if (t == "ACK") {
    MarkAcknowledged(source, AnsweredId(line, colon));
    return;
  }
  // 6. A reject only sounds; the own line keeps repeating.
  if (t == "REJ") {
    for (const double hz : {800.0, 1900.0, 500.0}) Sound(hz, 2);
    return;
  }
  // 7.
  if (t == "?ZO") decode::AnswerQuery(line, colon, 0);
  // A reply "{MM}AA" also acknowledges the own line AA.
  std::string answered;
  MessageId(MidFrom(line, colon + 11), &answered);
  if (!answered.empty()) MarkAcknowledged(source, answered);
  // 8. to 12.
  TakeMessage(line, colon, source, todays);
}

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
  Sound(1000, 3);
}

void FileBulletin(std::string_view sender, std::string_view addressee, std::string_view info) {
  auto& s = station;
  // 1., 2. The text runs from the ":" to the first "{" after it.
  std::string_view text = base::Field(info, 10, static_cast<int>(info.size()));
  if (const size_t brace = text.find('{', 1); brace != std::string_view::npos) text = text.substr(0, brace);
  const base::Record80 record(RouteKey(sender, addressee) + std::string(text));
  const std::string_view key = record.Get(1, 9);
  // 3.
  const int count = BulletinCount();
  int insert_at = 1;
  int same_key = 0;
  for (int j = 1; j <= count; ++j) {
    const auto& existing = s.bulletin_list[j];
    if (existing == record) return;  // 4. a repeat changes nothing
    if (existing.view() < record.view()) insert_at = j + 1;
    if (existing.Get(1, 9) == key) {
      same_key = j;
      break;
    }
  }
  // 4.
  s.new_bulletin = base::kTrue;
  if (same_key > 0) {
    s.bulletin_list[same_key] = record;
    return;
  }
  const int grown = std::min(count + 1, kMostBulletins);
  s.bulletin_count = static_cast<float>(grown);
  // A full list loses its last record; a record that would come after it
  // is the one lost.
  if (insert_at > grown) return;
  for (int k = grown; k > insert_at; --k) s.bulletin_list[k] = s.bulletin_list[k - 1];
  s.bulletin_list[insert_at] = record;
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
    for (const double hz : {200.0, 700.0, 1500.0}) Sound(hz, 3);
  s.bulletin_alert_time = Now();
}

}  // namespace zolt::screens

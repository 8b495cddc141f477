// Message reception; see message_reception.h.
#include "decode/message_reception.h"

#include <algorithm>
#include <string>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/record.h"
#include "base/state.h"
#include "base/station_events.h"
#include "base/station_lists.h"
#include "base/time_of_day.h"
#include "decode/answers.h"
#include "decode/message_forms.h"
#include "link/serial_link.h"
#include "link/todays_forms.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::decode {
namespace {

using base::Col;
using base::Index;
using base::Mid;
using base::MidFrom;
using base::Now;
using base::station;
using platform::host;
using namespace platform::colour;

constexpr int kMostBulletins = 23;     // BulletinList records in use at most
constexpr int kTrafficRoom = 22;       // incoming and outgoing lines share this room
constexpr int kMailTextLength = 71;    // text columns 10-80 of a MailRing record
constexpr float kFirstInterval_s = 8;  // repeat interval of a line just queued
constexpr int kDupesBeforeWarning = 3;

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

// "SNDR>ADDR": the last four characters of each callsign, cut or padded to 9.
std::string RouteKey(std::string_view sender, std::string_view addressee) {
  return base::Fit(std::string(base::Right(base::RTrim(sender), 4)) + ">" +
                       std::string(base::Right(base::RTrim(addressee), 4)),
                   9);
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
    base::Announce(base::StationEvent::kMessagesChanged);
    if (!base::On(s.quiet_on)) MessageSound(500, 2);
    for (int j = i + 1; j <= OutCount(); ++j) {
      if (CallField(s.out_msg_lines[j]) != call || IsAcknowledged(s.out_msg_lines[j])) continue;
      MakeDueNow(j);
      base::Announce(base::StationEvent::kOwnMessageDue, j);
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
  MessageSound(500, 2);
  ui::BoxedNotice(s.bottom_row - 1, kLightRed,
                   "Your ACKS to " + source + "may not be routed correctly.  Check your digipeater path");
  MessageSound(500, 2);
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
  base::Announce(base::StationEvent::kMessagesChanged);
  NoteInAllList(CallField(incoming) + " " + std::string(WithoutNumber(MidFrom(incoming, 10))));
  CwAnnounce();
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
    MessageSound(1000, 3);
  }
  const std::string answer = CallField(source) + reply;
  if (answerable) link::SendTnc(todays ? link::WithDataType(':', answer) : answer);
}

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
  if (s.screen_name == "MAIL") base::Announce(base::StationEvent::kMailPageOutdated);
}

}  // namespace

int OutCount() { return std::clamp(Index(station.out_msg_count), 0, base::kOutMsgBound); }
int TrafficCount() { return std::clamp(Index(station.traffic_count), 0, base::kTrafficBound); }
int BulletinCount() { return std::clamp(Index(station.bulletin_count), 0, kMostBulletins); }

void MessageSound(double hz, double ticks) {
  if (host().speaker) host().speaker->Play(platform::Tone{hz, ticks});
}

std::string OwnCall() { return std::string(base::RTrim(station.posit_list[0].Get(1, 9))); }

std::string CallField(std::string_view text) { return base::Fit(text.substr(0, std::min<size_t>(9, text.size())), 9); }

std::string_view WithoutNumber(std::string_view line) {
  if (line.size() >= 2 && line[line.size() - 2] == '{') {
    line.remove_suffix(2);
  } else if (!MessageId(line).empty()) {
    line = line.substr(0, line.rfind('{'));
  }
  return line;
}

bool IsAcknowledged(std::string_view line) { return base::UpperIs(base::Field(line, 10, 6), kAckMark); }

void MakeDueNow(int i) {
  station.msg_next_xmit[i] = Now() - 1;
  station.msg_interval[i] = kFirstInterval_s;
}

void NoteInAllList(std::string_view text) {
  if (base::On(station.dx_mode)) return;
  base::AppendAllList(base::Record120(text));
}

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
    for (const double hz : {800.0, 1900.0, 500.0}) MessageSound(hz, 2);
    return;
  }
  // 7.
  if (t == "?ZO") AnswerQuery(line, colon, 0);
  // A reply "{MM}AA" also acknowledges the own line AA.
  std::string answered;
  MessageId(MidFrom(line, colon + 11), &answered);
  if (!answered.empty()) MarkAcknowledged(source, answered);
  // 8. to 12.
  TakeMessage(line, colon, source, todays);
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

}  // namespace zolt::decode

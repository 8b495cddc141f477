// Monitor-line reception: the VIEW ring, the header split with its
// destination filter, the fixed order of packet tests, the "?ZOLT?" query,
// the status-row tag and the beacon bookkeeping of LatestList and AllList.
//
// Design: DoRcvPkt keeps the tests as one numbered sequence, in the order
// they must run (a later test relies on what an earlier one ruled out).
// State changes: DoRcvPkt writes LastTag, the station's LatestList,
// HeaderList and HeardCounts entries and the pending flags; the position
// decoders write NewPosit; ReceiveLines applies it through UpdateStation.
#include "decode/receive.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/line_columns.h"
#include "base/number.h"
#include "base/state.h"
#include "base/station_events.h"
#include "base/station_lists.h"
#include "base/time_of_day.h"
#include "decode/answers.h"
#include "decode/dx_cluster.h"
#include "decode/message_forms.h"
#include "decode/message_reception.h"
#include "decode/position_formats.h"
#include "decode/station_update.h"
#include "decode/today_positions.h"
#include "decode/weather.h"
#include "link/serial_link.h"
#include "nav/arnav.h"
#include "nav/nmea.h"
#include "platform/host.h"
#include "ui/prompt.h"
#include "ui/station_rows.h"

namespace zolt::decode {

using base::Col;
using base::EndsWith;
using base::Instr;
using base::IsOneOf;
using base::Mid;
using base::MidFrom;
using base::Right;

namespace {

using base::Now;

using platform::host;

// Lines longer than this are dropped unread.
constexpr int kLongestLine = 128;
// Only lines longer than this show on the status row.
constexpr int kShortestShown = 12;

constexpr std::string_view kFirstPrefixes[] = {"ZO", "BE", "MA", "ID", "CQ", "DF", "SK", "QS"};
constexpr std::string_view kSecondPrefixes[] = {"GP", "WX", "SP", "TE", "DR"};
// The character that starts an ARNAV burst's information field.
constexpr char kStx = '\x02';

int Rounded(float value) { return static_cast<int>(base::RoundHalfAway(value)); }

// Compared character by character: the heads are a few characters long,
// and a general compare would call the library for each on every line.
bool StartsWith(std::string_view text, std::string_view head) {
  return text.size() >= head.size() && std::equal(head.begin(), head.end(), text.begin());
}

using platform::PrintAt;

// Control characters of a received line become blanks before anything
// keeps or answers it: a Ctrl-C echoed back would put the TNC into command
// mode, and stored records are shown and saved as text. The STX that
// starts an information field marks an ARNAV burst: it is blanked like the
// rest (the DX mail store and the screen see the line before step 13), and
// ArnavMarked tells the reception tests it was there (step 13). It counts
// only behind a header whose ">" comes before that ":".
void BlankControlCharacters(std::string& line) {
  const int colon = Instr(line, 7, ':');
  const int greater = Instr(line, 4, '>');
  const bool header_first = greater > 0 && greater < colon;
  station.arnav_marked = base::Flag(header_first && Col(line, colon + 1) == kStx);
  base::BlankControls(line);
}

bool TncDtrSet() {
  const auto& port = host().tnc_port;
  return port && (port->ModemControl() & platform::kMcrDtr) != 0;
}

// Compared character by character: a general compare would call the library
// for each of the 13 two-character prefixes on every line.
bool IsBeaconPrefix(std::string_view prefix) {
  if (prefix.size() != 2) return false;
  const auto matches = [&](std::string_view p) { return p[0] == prefix[0] && p[1] == prefix[1]; };
  return std::any_of(std::begin(kFirstPrefixes), std::end(kFirstPrefixes), matches) ||
         std::any_of(std::begin(kSecondPrefixes), std::end(kSecondPrefixes), matches);
}

// The DGPS notice on the top row and, when the own GPS takes corrections,
// the information field passed on to it unchanged.
void TakeDgpsCorrections(const std::string& line, int colon) {
  auto& s = station;
  ui::ShowStatusField(" DGPS ACTIVE ON FREQ", 11);
  const std::string_view corrections = s.dgps_bytes.empty() ? MidFrom(line, colon + 1) : s.dgps_bytes;
  if (base::On(s.dgps_on) && base::On(s.gps_on) && host().aux_port) host().aux_port->Write(corrections);
}

// A DGPS line's information field as it came: every byte of it is data for
// the receiver, the control characters too.
void KeepDgpsBytes(const std::string& line) {
  auto& bytes = station.dgps_bytes;
  bytes.clear();
  const int greater = Instr(line, 4, '>');
  if (greater == 0 || Mid(line, greater + 1, 4) != "DGPS") return;
  const int colon = Instr(line, 7, ':');
  if (colon > 0) bytes.assign(MidFrom(line, colon + 1));
}

// The header a third-party line came with, to its ":".
struct OuterHeader {
  std::string head;
  Header header;
};

// A third-party line ("}" and a whole monitor line) is decoded as its inner
// line; the outer header stays for the station's HeaderList entry. False
// when the inner line is not taken.
bool UnwrapThirdParty(std::string& line, Header& header, OuterHeader& outer) {
  outer.head.assign(line, 0, static_cast<std::size_t>(header.colon));
  outer.header = header;
  line.erase(0, static_cast<std::size_t>(header.colon) + 1);
  header = ParseHeader(line);
  return header.accepted;
}

// HeaderList entry of the station: the header as received from column 2,
// and "*" in column 1 once the station was heard without a digipeater.
void StoreHeader(std::string_view line, const Header& header, int latest) {
  auto& entry = station.header_list[latest];
  const std::string_view head = Mid(line, 1, header.colon);
  entry.Put(2, static_cast<int>(head.size()), head);
  entry.Put(2 + static_cast<int>(head.size()), 30, {});  // the 30 blanks after it
  const int first_star = Instr(line, 1, '*');
  if (first_star == 0 || first_star < header.source_length) entry.SetAt(1, '*');
}

void CountHeard(int latest) {
  auto& s = station;
  const int hour = std::clamp(Rounded(s.hour_index), 0, base::kHourColumns - 1);
  auto& count = s.heard_counts[hour][latest];
  count = static_cast<int16_t>(std::min(count + 1, 99));
}

void DecodeSentence(const std::string& line, int colon, std::string_view callsign) {
  bool complete = false;
  nav::DecodeNmea(line, colon, callsign, complete, station.new_posit);
}

// Steps 31 to 34: the information text as beacon, the position forms, and
// the LatestList / AllList bookkeeping of a new text.
void StoreBeacon(std::string& line, int length, int colon, const std::string& source, std::string_view path) {
  auto& s = station;
  base::SetText(s.last_tag, "ZOL:");
  // One buffer for the information text of every line, kept from line to
  // line, so a busy channel costs no allocation per line for it.
  static std::string beacon;
  beacon.assign(MidFrom(line, colon + 1));
  bool same_text = false;
  s.beacon_pending = base::kTrue;

  DecodePosition(line, colon, source, beacon);
  if (base::On(s.dx_mode)) ByCall(line, colon, beacon, path);

  const int latest = Rounded(s.latest_index);
  if (!base::On(s.beacon_pending) || latest <= 0 || latest > base::kStationBound) return;
  auto&& entry = s.latest_list[latest];
  const int tail = length - colon;
  if (Right(beacon, tail) == Right(entry.Trimmed(), tail)) same_text = true;
  base::SetText(s.last_tag, "BCN:");
  // The entry keeps its own callsign (columns 1-10): after an object was
  // reframed, the source is the object's name, but the entry is the
  // sender's. The rest becomes the receipt stamp and the beacon text.
  const int stamp_length = static_cast<int>(s.stamp_recv.size());
  const int rest = static_cast<int>(base::Record120::kLength) - 10;
  entry.Put(11, stamp_length, s.stamp_recv);
  entry.Put(11 + stamp_length, rest - stamp_length, beacon);
  if (!base::On(s.dx_mode) && !same_text && (base::On(s.beacons_only) || base::On(s.grid_posits))) {
    base::AppendAllList(entry);
    CwAnnounce();
    base::SetText(s.last_tag, "New:");
    if (!base::On(s.quiet_on) && host().speaker) host().speaker->Play(platform::Tone{1200, 3});
  }
  if (!same_text) ui::RefreshListLine(entry.view(), " Bcn", Rounded(s.latest_page));
}

// Steps 2 to 34 of DoRcvPkt; a return is the "end" of a test. `length` is
// L, the line's length as the tests take it.
void ClassifyAndDispatch(std::string& line, int& length) {
  auto& s = station;
  // 2. A TNC prompt glued to the line.
  if (StartsWith(line, "cmd:") || StartsWith(line, "pms:")) line.erase(0, 4);
  // 3.
  if (base::SameText(s.screen_name, "VIEW")) PrintAt(s.bottom_row - 1, 2, Mid(line, 1, 78));
  // 4.
  length = static_cast<int>(line.size());
  if (length > kShortestShown && TncDtrSet()) ui::ShowStatus(6, line);
  // 5. A station connected to us: the TNC terminal mode takes over.
  if (StartsWith(line, "*** CONN")) {
    base::AnnounceConnection(line);
    return;
  }
  // 6.
  if (length > kLongestLine) {
    base::SetText(s.last_tag, "Long");
    return;
  }
  // 7. A DX mail directory line ("Z " at columns 46-47) taken by the DX
  // mail store ends here.
  if (Mid(line, 46, 2) == "Z " && StoreDxMail(line, 0)) return;
  // 8. A sentence of the own GPS sharing the TNC port; it then fails the
  // header test.
  const bool own_gps_sentence = base::On(s.gps_via_tnc) && StartsWith(line, "$") && Col(line, 7) == ',';
  if (own_gps_sentence) {
    if (s.deferred_pos_time == 0) {
      s.found_index = 0;
      s.gps_seen = base::kFalse;
    }
    DecodeSentence(line, 0, s.posit_list[0].Get(1, 10));
  }
  // 9. The second line of a station's raw NMEA packet, for the station whose
  // fix is open. Without an open fix there is no station to give it to.
  if (!own_gps_sentence && StartsWith(line, "$GPVTG,")) {
    base::SetText(s.last_tag, "LN2:");
    s.found_index = s.deferred_index;
    const int index = Rounded(s.deferred_index);
    if (index >= 0 && index <= base::kStationBound) DecodeSentence(line, 0, s.posit_list[index].Get(1, 10));
    return;
  }
  // 10.
  if (!own_gps_sentence && StartsWith(line, "ZOLT DE")) {
    RewriteZoltDe(line);
    // The rewrite moves the field: a mark of an ARNAV burst is no longer
    // at its start.
    s.arnav_marked = base::kFalse;
    length = static_cast<int>(line.size());
  }
  // 11.
  Header header = ParseHeader(line);
  if (!header.accepted) return;
  // A third party's inner line is the packet; its outer header is kept.
  std::optional<OuterHeader> outer;
  if (Col(line, header.colon + 1) == '}') {
    outer.emplace();
    if (!UnwrapThirdParty(line, header, *outer)) return;
    length = static_cast<int>(line.size());
  }
  int colon = header.colon;
  std::string source = header.source;
  const auto info = [&](int n, int width) { return Mid(line, colon + n, width); };
  // 12.
  base::FindPosit(source);
  // 13. ARNAV data (STX first): the line becomes the station's report.
  // Without ARNAV the mark is a control character like any other. A
  // received line's mark was blanked where it stood.
  const bool arnav_marked = base::On(s.arnav_marked) && Col(line, colon + 1) == ' ';
  if (Col(line, colon + 1) == kStx || arnav_marked) {
    if (base::On(s.arnav_on)) {
      nav::DecodeArnav(line, colon, source);
      length = static_cast<int>(line.size());
    } else {
      line[colon] = ' ';
    }
  }
  const int info_length = static_cast<int>(line.size()) - colon;
  // 14.
  if (base::UpperIs(info(1, 6), "?ZOLT?")) {
    AnswerQuery(line, colon, 1);
    return;
  }
  // 15.
  if (info(1, 4) == "?WX?") {
    s.next_posit = Now() + base::Rnd() * 10.0f;
    return;
  }
  // 16.
  if (info(1, 6) == "Ping! ") return;
  // 17.
  if (info(1, 7) == "!ZOLT1<" && info_length == 24) s.ssid_symbol_table = std::string(info(8, 17));
  // 18. Raw weather-station data: "*" and 14 characters, or "#".
  if ((info(1, 1) == "*" && info_length == 14) || info(1, 1) == "#") {
    RemoteWeather(line, colon);
    return;
  }
  // 19. The path (destination and digipeaters), which only the DX-cluster
  // decoding reads: kept in DX mode only, so other lines copy nothing.
  const std::string path =
      base::On(s.dx_mode) ? std::string(Mid(line, header.source_length + 2, colon - header.source_length - 2))
                          : "";
  // 20.
  if (StartsWith(source, "SATFAC")) s.sat_fac_heard = Now();
  // 21. A killed object's "_" reads as "-" from here on; T keeps "_".
  const char t = Col(line, colon + 10);
  if (t == '_') line[colon + 10 - 1] = '-';
  // 22.
  int latest = base::FindLatest(source);
  // 23.
  if (!(t == '_' && latest == -1)) {
    if (latest == -1) {
      base::AddLatest(source);
      latest = Rounded(s.latest_index);
    }
    if (!base::On(s.dx_mode)) {
      if (outer) StoreHeader(outer->head, outer->header, latest);
      else StoreHeader(line, header, latest);
    }
    if (latest > 0) CountHeard(latest);
  }
  // 24. An ID packet counts only for a station heard for the first time.
  if (header.dest_prefix == "ID") {
    const bool is_new = latest >= 0 && EndsWith(s.latest_list[latest].Trimmed(), "NEW");
    if (!is_new) {
      base::SetText(s.last_tag, "ID: ");
      return;
    }
  }
  // 25. Messages (":" at information character 10, or today's ":" before
  // and after the addressee). A cluster's spot from a spotter of three
  // characters ("DX de N6X:") has its colon there too.
  const bool dx_spot = base::On(s.dx_mode) && info(1, 6) == "DX de ";
  if ((t == ':' && !dx_spot) || IsTodaysMessage(MidFrom(line, colon + 1))) {
    ReceiveMessage(line, colon, source);
    return;
  }
  // 26.
  if (t == '*' || t == '_') ReframeObject(line, header.source_length, colon, source);
  // 27.
  if (t == '_' && Rounded(s.found_index) == -1) {
    base::SetText(s.last_tag, "Kld:");
    return;
  }
  // 28.
  char first = Col(line, colon + 1);
  // 29.
  if (first != '$' && IsOneOf(Col(line, colon + 7), ",.")) RepairGga(line, first, colon);
  // 30.
  if (first == '$') {
    DecodeSentence(line, colon, source);
    return;
  }
  // 31 - 34.
  StoreBeacon(line, length, colon, source, path);
}

// Steps 2 and 4 to 11 for one line read, worked on in the caller's buffer
// (the line is not needed after it).
void ReceiveLine(std::string& line) {
  auto& s = station;
  // 2.
  s.posit_pending = base::kFalse;
  s.beacon_pending = base::kFalse;
  s.vtg_done = base::kFalse;
  base::SetText(s.last_tag, "Hrd:");
  for (;;) {
    // The decoders see the bytes as received; then no control character
    // is left for the tables, the screen, the files or the TNC.
    // The VIEW ring keeps a rewritten line as it was received.
    KeepDgpsBytes(line);
    static std::string received;
    TranslateTodayForms(line, received);
    BlankControlCharacters(line);
    // 4.
    const int slot = std::clamp(Rounded(s.view_ring_next), 0, base::kViewRingSlots - 1);
    if (base::On(s.today_form)) {
      base::BlankControls(received);
      s.view_ring[slot] = received;
    } else {
      s.view_ring[slot] = line;
    }
    s.view_ring_next = static_cast<float>(slot + 1 > base::kViewRingSlots - 1 ? 0 : slot + 1);
    // 5.
    s.commit_index = -1;
    s.packet_count += 1;
    // 6. The line is not needed after it, so it is worked on in place.
    DoRcvPktInPlace(line);
    // 7.
    const int candidate = Rounded(s.found_index);
    // 8. An earlier NMEA fix the decoder committed.
    if (s.commit_index > -1) {
      s.found_index = s.commit_index;
      s.commit_index = -1;
      s.update_record = s.commit_record;
      UpdateStation();
    }
    // 9. The open NMEA fix completed by its course sentence.
    if (base::On(s.vtg_done)) {
      s.found_index = s.deferred_index;
      s.deferred_index = -1;
      s.update_record = s.deferred_record;
      s.deferred_pos_time = 0;
      UpdateStation();
    }
    // 10. The own station (entry 0) is never updated from a received line.
    if (candidate > 0 && base::On(s.posit_pending)) {
      s.found_index = static_cast<float>(candidate);
      s.update_record = s.new_posit;
      UpdateStation();
    }
    // 11.
    if (s.next_line.empty()) break;
    line = std::move(s.next_line);
    s.next_line.clear();
  }
}

}  // namespace

void ReceiveLines() {
  auto& s = station;
  // One buffer for every line read here, so a busy channel costs no
  // allocation per line.
  std::string line;
  s.rx_backlog = false;
  for (std::size_t taken = 0;; taken += line.size() + 1) {
    // A flood is worked through a pass's worth at a time, so that the keys,
    // the screen and the other links have their turn between.
    if (taken >= link::kMostPerPass) {
      s.rx_backlog = true;
      return;
    }
    // 1. Characters the line reader already took from the port but that are
    // not yet a whole line wait too; they are used before the port is asked.
    const auto& port = host().tnc_port;
    if (!port || (s.rx_pending.empty() && port->Available() <= 0)) return;
    // 3.
    if (!link::ReadTncLine(line)) return;
    ReceiveLine(line);
  }
}

void ReceiveFeedLines() {
  auto& feed = host().feed_port;
  if (!feed || feed->Available() <= 0) return;
  // The feed delivers whole lines only, each ended by a carriage return.
  const std::string lines = feed->Read(feed->Available());
  std::string line;
  for (size_t start = 0, end; (end = lines.find('\r', start)) != std::string::npos; start = end + 1) {
    line.assign(lines, start, end - start);
    ReceiveLine(line);
  }
}

void DoRcvPkt(const std::string& received) {
  std::string line = received;
  station.dgps_bytes.clear();
  station.arnav_marked = base::kFalse;
  std::string as_received;
  TranslateTodayForms(line, as_received);
  DoRcvPktInPlace(line);
}

void DoRcvPktInPlace(std::string& line) {
  auto& s = station;
  // 1.
  base::SetText(s.trace_text, "In DoRcvPkt");
  base::SetText(s.last_tag, "Hrd:");
  int length = 0;
  ClassifyAndDispatch(line, length);
  RaiseEmergencyAlarm();
  // 35.
  if (length > kShortestShown) ui::ShowStatus(2, s.last_tag);
  base::SetText(s.trace_text, "Finished RcvPkt");
}

Header ParseHeader(const std::string& line) {
  auto& s = station;
  Header h;
  // 1.
  base::SetText(s.last_tag, "To?");
  // 2.
  h.source_length = Instr(line, 4, '>') - 1;
  if (h.source_length < 3 || h.source_length > 9) {
    base::SetText(s.last_tag, "No>:");
    return h;
  }
  // 3.
  const int own_length = Col(line, h.source_length) == '*' ? h.source_length - 1 : h.source_length;
  h.source = base::Fit(Mid(line, 1, own_length), 10);
  // 4.
  if (h.source == s.posit_list[0].Get(1, 10) && !base::On(s.hear_own)) {
    base::SetText(s.last_tag, "My:");
    s.last_digi_heard = Now();
    return h;
  }
  // 5.
  h.colon = Instr(line, 7, ':');
  if (h.colon < 7 || h.colon > static_cast<int>(line.size()) - 3) {
    base::SetText(s.last_tag, "Hdr?");
    return h;
  }
  const int dest = h.source_length + 2;
  // 6.
  h.dest_prefix = std::string(Mid(line, dest, 2));
  // 7.
  if (Mid(line, dest, 4) == "DGPS") {
    TakeDgpsCorrections(line, h.colon);
    if (Col(line, h.colon + 20) == '.') h.accepted = true;
  }
  // 8.
  if (IsBeaconPrefix(h.dest_prefix)) h.accepted = true;
  // Today's senders name their software or carry the latitude in the
  // destination: their packets are known by their content.
  if (!h.accepted && (base::On(s.today_form) || BeginsWithDataType(MidFrom(line, h.colon + 1)))) h.accepted = true;
  // 9.
  if (base::On(s.spcl_mode)) {
    h.accepted = Mid(line, dest, 4) == "SPCL" || base::UpperIs(Mid(line, h.colon + 10, 4), ":ACK");
  }
  // 10.
  if (!base::On(s.beacons_only)) h.accepted = true;
  return h;
}

}  // namespace zolt::decode

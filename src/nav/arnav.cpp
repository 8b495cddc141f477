// ARNAV bursts; see arnav.h.
//
// Records begin with their letter; columns are counted from it:
//   A  latitude   2 N/S, 4-5 degrees, 7-8 minutes, 9-10 hundredths
//   B  longitude  2 E/W, 4-6 degrees, 8-9 minutes, 10-11 hundredths
//   C  course 2-4 ("-" in it: no course)    D  speed 2-4
//   W  waypoint   2-6 name, 8 N/S, 10-11, 13-14, 15-16, 18 E/W, 20-22, 24-25, 26-27
//   @  "b" at 2, altitude 4-8
// Other letters are skipped. Everything a report holds comes from its own
// burst: ArnavLat and ArnavLon are set anew at its start, and a burst
// without both gives no position. A burst ends at its last record: the
// first line that is a packet (a monitor header "SOURCE>DEST...:") is left
// to reception, and only the unit's late records are discarded.
#include "nav/arnav.h"

#include <string_view>

#include "base/line_columns.h"
#include "base/record.h"
#include "base/state.h"
#include "base/station_lists.h"
#include "link/serial_link.h"
#include "platform/ega.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::nav {
namespace {

using base::Col;
using base::Fit;
using base::Mid;
using platform::host;

// A record is read only while at least this many characters wait.
constexpr int kRecordMinimum = 4;
// A unit that never stops sending must not hold reception: a burst ends
// after this many records, and the discard after this many late records.
constexpr int kMostRecords = 64;
constexpr int kMostDiscards = 50;
constexpr std::string_view kNoLatitude = "0000.00N";
constexpr std::string_view kNoLongitude = "00000.00W";

// The text of one coordinate: degrees, minutes, ".", hundredths and the
// hemisphere, each field at its fixed width whatever the record held.
std::string Coordinate(std::string_view record, int hemisphere, int degrees, int degree_width, int minutes,
                       int hundredths) {
  return Fit(Mid(record, degrees, degree_width), degree_width) + Fit(Mid(record, minutes, 2), 2) + "." +
         Fit(Mid(record, hundredths, 2), 2) + Fit(Mid(record, hemisphere, 1), 1);
}

std::string Latitude(std::string_view record) { return Coordinate(record, 2, 4, 2, 7, 9); }
std::string Longitude(std::string_view record) { return Coordinate(record, 2, 4, 3, 8, 10); }

struct Burst {
  std::string course, speed, altitude;
  bool has_latitude = false, has_longitude = false;
};

void DecodeRecord(std::string_view record, Burst& burst) {
  auto& s = station;
  switch (Col(record, 1)) {
    case 'A':
      s.arnav_lat = Latitude(record);
      burst.has_latitude = true;
      break;
    case 'B':
      s.arnav_lon = Longitude(record);
      burst.has_longitude = true;
      break;
    case 'C':
      burst.course = Fit(Mid(record, 2, 3), 3);
      if (burst.course.find('-') != std::string::npos) burst.course = "000";
      break;
    case 'D':
      burst.speed = Fit(Mid(record, 2, 3), 3);
      break;
    case 'W':
      s.next_line = Fit(Mid(record, 2, 5), 5) + ">ZOLT:!" + Coordinate(record, 8, 10, 2, 13, 15) + "/" +
                    Coordinate(record, 18, 20, 3, 24, 26) + "oWayPoint";
      break;
    case '@':
      if (Col(record, 2) == 'b') burst.altitude = "/ALT=" + Fit(Mid(record, 4, 5), 5);
      break;
    default:
      break;
  }
}

int Waiting() {
  const auto& port = host().tnc_port;
  return static_cast<int>(station.rx_pending.size()) + (port ? port->Available() : 0);
}

// A line the TNC printed for a packet: a source of 3 to 9 characters, its
// ">", and a ":" after it. No ARNAV record has a ">" there.
bool IsPacketLine(std::string_view line) {
  const int arrow = base::Instr(line, 4, '>');
  return arrow >= 4 && arrow <= 10 && base::Instr(line, arrow, ':') > 0;
}

// Puts a line read back in front of what waits, for reception to read.
void GiveBack(const std::string& line) {
  auto& pending = station.rx_pending;
  pending = line + '\r' + std::string(pending.view());
}

// The next whole line waiting, without waiting for more.
bool TakeWaitingLine(std::string& line) {
  auto& port = host().tnc_port;
  if (port && port->Available() > 0) station.rx_pending.Append(port->Read(port->Available()));
  if (station.rx_pending.view().find('\r') == std::string_view::npos) return false;
  return link::ReadTncLine(line);
}

// The unit's records that arrive after the burst are not part of it; a
// packet among them is reception's, with everything behind it.
void DiscardLateRecords() {
  link::Pause(0.3f);
  std::string line;
  for (int i = 0; i < kMostDiscards && TakeWaitingLine(line); ++i) {
    if (IsPacketLine(line)) {
      GiveBack(line);
      return;
    }
  }
}

}  // namespace

void DecodeArnav(std::string& line, int colon, std::string_view source) {
  auto& s = station;
  // 1.
  ui::ShowStatusField(" PARSING ARNAV DATA", platform::colour::kLightCyan);
  char symbol = base::SsidSymbol(base::FindPosit(source), base::FindLatest(source));
  if (symbol == '/') symbol = '\'';
  // 2.
  s.trace_text = "Parsing these ARNAV ID's: ";
  link::Pause(0.2f);
  // 3. The first record follows the STX.
  const std::string_view first = base::MidFrom(line, colon + 2);
  s.arnav_lat = kNoLatitude;
  s.arnav_lon = kNoLongitude;
  Burst burst;
  if (Col(first, 1) == 'A') DecodeRecord(first, burst);
  // 4.
  for (int records = 0; records < kMostRecords && Waiting() >= kRecordMinimum; ++records) {
    std::string record;
    if (!link::ReadTncLine(record)) break;
    if (IsPacketLine(record)) {
      GiveBack(record);
      break;
    }
    if (!record.empty()) s.trace_text += record[0];
    DecodeRecord(record, burst);
  }
  // 5.
  DiscardLateRecords();
  // 6.
  if (!burst.has_latitude || !burst.has_longitude) {
    line = std::string(Mid(line, 1, colon)) + "ARNAV data without a position";
  } else {
    line = std::string(Mid(line, 1, colon)) + s.stamp_posit + s.arnav_lat + "/" + s.arnav_lon + symbol +
           burst.course + "/" + burst.speed + burst.altitude + "/ARNAV data";
  }
  // The records come straight from the channel: what they carried is kept
  // as text, like every received line.
  base::BlankControls(line);
  base::BlankControls(s.next_line);
}

}  // namespace zolt::nav

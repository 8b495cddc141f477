// ARNAV bursts; see arnav.h.
//
// Records begin with their letter; columns are counted from it:
//   A  latitude   2 N/S, 4-5 degrees, 7-8 minutes, 9-10 hundredths
//   B  longitude  2 E/W, 4-6 degrees, 8-9 minutes, 10-11 hundredths
//   C  course 2-4 ("-" in it: no course)    D  speed 2-4
//   W  waypoint   2-6 name, 8 N/S, 10-11, 13-14, 15-16, 18 E/W, 20-22, 24-25, 26-27
//   @  "b" at 2, altitude 4-8
// Other letters are skipped. ArnavLat and ArnavLon last from one burst to
// the next; course, speed and altitude belong to one burst.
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
// after this many records, and the discard after this many reads.
constexpr int kMostRecords = 64;
constexpr int kMostDiscards = 50;
constexpr int kDiscardBlock = 200;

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
};

void DecodeRecord(std::string_view record, Burst& burst) {
  auto& s = station;
  switch (Col(record, 1)) {
    case 'A':
      s.arnav_lat = Latitude(record);
      break;
    case 'B':
      s.arnav_lon = Longitude(record);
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

// What arrives after the burst is not part of it.
void DiscardRest() {
  link::Pause(0.3f);
  station.rx_pending.clear();
  auto& port = host().tnc_port;
  for (int i = 0; i < kMostDiscards && port && port->Available() > 0; ++i) port->Read(kDiscardBlock);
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
  s.arnav_lat = Col(first, 1) == 'A' ? Latitude(first) : "0000.00N";
  Burst burst;
  // 4.
  for (int records = 0; records < kMostRecords && Waiting() >= kRecordMinimum; ++records) {
    std::string record;
    if (!link::ReadTncLine(record)) break;
    if (!record.empty()) s.trace_text += record[0];
    DecodeRecord(record, burst);
  }
  // 5.
  DiscardRest();
  // 6.
  line = std::string(Mid(line, 1, colon)) + s.stamp_posit + s.arnav_lat + "/" + s.arnav_lon + symbol +
         burst.course + "/" + burst.speed + burst.altitude + "/ARNAV data";
  // The records come straight from the channel: what they carried is kept
  // as text, like every received line.
  base::BlankControls(line);
  base::BlankControls(s.next_line);
}

}  // namespace zolt::nav

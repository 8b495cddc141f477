// Fuzz target for received monitor lines: the header parser and the whole
// line handler, with the position updates the lines leave pending. The
// first input byte chooses the reception settings and the screen; the rest
// is split into lines at line feeds. A line that begins with a form feed
// switches on DX mode, ARNAV, DGPS and the Morse announcements, and the
// rest of the input then arrives at once on the TNC port and is received
// from there (an ARNAV burst reads its records from the port). Every input
// starts from the same station, so a run is repeatable.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/number.h"
#include "base/state.h"
#include "decode/position_formats.h"
#include "decode/receive.h"
#include "decode/station_update.h"
#include "fuzz_host.h"
#include "map/map_files.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/serial.h"

namespace {

using namespace zolt;

constexpr std::size_t kMostLines = 64;

void SetUpHostOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  // A tracked station that moves redraws the map: the shipped map set serves.
  fuzzing::InstallFuzzHost(platform::ClockReading{2024, 3, 14, 10, 20, 0, 0.0}, ZOLT_SOURCE_DIR "/data/station");
}

// The station every input starts from: own records, the shipped map list
// read once (reading it for every input would slow the fuzzer tenfold).
const base::State& BaseStation() {
  static const base::State base = [] {
    fuzzing::StartFreshStation("@141020/3900.00N/07600.00W-NewUser");
    map::LoadMapList();
    return station;
  }();
  return base;
}

void ResetStation(uint8_t settings) {
  station = BaseStation();
  station.beacons_only = base::Flag(settings & 1);
  station.spcl_mode = base::Flag(settings & 2);
  station.hear_own = base::Flag(settings & 4);
  station.pos_filter = (settings & 8) ? 1.0f : 0.0f;
  station.page_mode = base::Flag(settings & 16);
  static const char* const kScreens[] = {"MAP", "VIEW", "POSITS", "LSL"};
  station.screen_name = kScreens[(settings >> 5) & 3];
  station.tracking_index = (settings & 128) ? 1.0f : -1.0f;
  base::Randomize(1);
}

void CheckBounds() {
  const auto& s = station;
  if (s.posit_count < 0 || s.posit_count > 78 || s.latest_count < 0 || s.latest_count > 78 || s.all_count < 0 ||
      s.all_count > 79 || s.track_index < 0 || s.track_index > 198)
    __builtin_trap();
}

// Lines received from a port are blanked once decoded: when every line
// came through the port, no record the station keeps holds a control
// character (lines handed to the line handler directly are not blanked).
void CheckNoControlCharacterKept() {
  const auto& s = station;
  const auto holds_control = [](std::string_view text) {
    for (unsigned char c : text)
      if (c < 0x20 || c == 0x7F) return true;
    return false;
  };
  for (int i = 0; i <= base::kStationBound; ++i)
    if (holds_control(s.posit_list[i].view()) || holds_control(s.latest_list[i].view()) ||
        holds_control(s.header_list[i].view()))
      __builtin_trap();
}

// The DX-mode decoders and the ARNAV and DGPS inputs, fed by the TNC port.
void ReceiveFromPort(const std::string& rest, bool all_from_port) {
  auto& s = station;
  s.dx_mode = s.arnav_on = s.dgps_on = s.gps_on = s.cw_enabled = s.cw_freq_on = base::kTrue;
  s.dx_band = static_cast<float>(rest.size() % 3);
  auto port = std::make_unique<platform::MemorySerialPort>();
  std::string bytes = rest;
  for (char& c : bytes)
    if (c == '\n') c = '\r';
  port->Feed(bytes);
  auto& h = platform::host();
  h.tnc_port = std::move(port);
  h.aux_port = std::make_unique<platform::MemorySerialPort>();
  decode::ReceiveLines();
  if (all_from_port) CheckNoControlCharacterKept();
  h.tnc_port.reset();
  h.aux_port.reset();
  h.quit_requested = false;
  CheckBounds();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  SetUpHostOnce();
  if (size == 0) return 0;
  ResetStation(data[0]);
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t start = 0;
  for (std::size_t n = 0; n < kMostLines && start <= input.size(); ++n) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(start, end - start);
    start = end + 1;
    // A connection hands the port to the interactive terminal mode.
    if (line.rfind("*** CONN", 0) == 0) continue;
    if (!line.empty() && line[0] == '\f') {
      ReceiveFromPort(input.substr(std::min(start, input.size())), n == 0);
      break;
    }

    // A received line never ends the program: an escaping ProgramEnd is a finding.
    decode::ParseHeader(line);
    std::string rewritten = line;
    decode::RewriteZoltDe(rewritten);
    station.posit_pending = base::kFalse;
    decode::DoRcvPkt(line);
    if (base::On(station.posit_pending) && station.found_index > 0) {
      station.update_record = station.new_posit;
      decode::UpdateStation();
    }
    CheckBounds();
  }
  return 0;
}

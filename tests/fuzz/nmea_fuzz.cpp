// Fuzz target for NMEA sentences and grid squares: each line goes to the
// NMEA decoder, as a sentence of the own receiver or inside another
// station's packet, and the fixes it commits, completes or leaves pending
// are applied as reception applies them; the line is also read as a grid
// square. The first input byte chooses the settings; the rest is split into
// lines at line feeds, the first byte of each line moving the clock on.
// Every input starts from the same station and clock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/state.h"
#include "decode/station_update.h"
#include "nav/grid.h"
#include "nav/nmea.h"
#include "platform/host.h"
#include "platform/serial.h"

namespace {

using namespace zolt;

constexpr std::size_t kMostLines = 64;
const std::string kOwnCall = "N0CALL    ";
const std::string kOtherCall = "K1ABC-9   ";

platform::VirtualTimeSource* ResetHost(bool shared_port) {
  auto& h = platform::host();
  platform::ClockReading start;
  start.year = 2024;
  start.month = 3;
  start.day = 31;
  start.hour = 23;
  start.minute = 59;
  start.second = 50;  // near midnight, so the clock wraps during a run
  auto source = std::make_unique<platform::VirtualTimeSource>(start);
  auto* time = source.get();
  h.clock = std::make_unique<platform::Clock>(std::move(source));
  h.ega.SetMode(platform::DisplayMode::kEga);
  h.speaker = std::make_unique<platform::RecordingSpeaker>();
  if (shared_port) h.tnc_port = std::make_unique<platform::MemorySerialPort>();
  else h.tnc_port.reset();
  return time;
}

void ResetStation(uint8_t settings) {
  station = {};
  station.stamp_recv = "312359 ";
  station.stamp_posit = "@312359/";
  station.posit_list[0].Assign(kOwnCall + "312359 @312359/3900.00N/07600.00W-NewUser");
  station.info_gga = base::Flag(settings & 4);
  station.timesync = base::Flag(settings & 8);
  station.hsp_on = base::Flag(settings & 16);
  station.tnc_present = station.hsp_on;
  station.zulu_clock = base::Flag(settings & 32);
  static const char* const kScreens[] = {"MAP", "VIEW", "POSITS", "OTHR"};
  station.screen_name = kScreens[(settings >> 6) & 3];
}

// What reception does with the decoder's results after a line.
void ApplyResults() {
  auto& s = station;
  const float candidate = s.found_index;
  if (s.commit_index > -1) {
    s.found_index = s.commit_index;
    s.commit_index = -1;
    s.update_record = s.commit_record;
    decode::UpdateStation();
  }
  if (base::On(s.vtg_done)) {
    s.found_index = s.deferred_index;
    s.deferred_index = -1;
    s.update_record = s.deferred_record;
    s.deferred_pos_time = 0;
    decode::UpdateStation();
  }
  if (candidate > 0 && base::On(s.posit_pending)) {
    s.found_index = candidate;
    s.update_record = s.new_posit;
    decode::UpdateStation();
  }
}

void CheckState() {
  const auto& s = station;
  if (s.posit_count < 0 || s.posit_count > 78) __builtin_trap();
  if (s.deferred_index < -1 || s.deferred_index > s.posit_count) __builtin_trap();
  // No station without a name is ever added.
  for (int i = 1; i <= static_cast<int>(s.posit_count); ++i)
    if (s.posit_list[i].Get(1, 10) == "          ") __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t settings = data[0];
  platform::VirtualTimeSource* time = ResetHost(settings & 16);
  ResetStation(settings);
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t start = 0;
  for (std::size_t n = 0; n < kMostLines && start < input.size(); ++n) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    // The line's first byte moves the clock on by 0 to 6.375 s.
    time->Advance(static_cast<uint8_t>(input[start]) / 40.0);
    std::string line = input.substr(start + 1, end - start - 1);
    start = end + 1;

    auto& s = station;
    s.posit_pending = base::kFalse;
    s.vtg_done = base::kFalse;
    s.commit_index = -1;
    s.last_tag = (settings & 2) ? "LN2:" : "Hrd:";
    const bool own = settings & 1;
    const std::size_t colon = line.find(':');
    const int c = own || colon == std::string::npos ? 0 : static_cast<int>(colon) + 1;
    bool complete = false;
    nav::DecodeNmea(line, c, own ? kOwnCall : kOtherCall, complete, s.new_posit);
    ApplyResults();
    CheckState();

    const nav::GridSquare square = nav::ParseGdSq(line, c, kOtherCall);
    if (!square.position.empty() && square.position.size() != 19) __builtin_trap();
  }
  return 0;
}

// The auxiliary-device step of the main loop.
#include "decode/auxiliary.h"

#include <string>

#include "base/periodic.h"
#include "base/state.h"
#include "base/station_events.h"
#include "base/time_of_day.h"
#include "decode/station_update.h"
#include "decode/weather.h"
#include "link/serial_link.h"
#include "nav/df_unit.h"
#include "nav/nmea.h"
#include "platform/host.h"
#include "ui/prompt.h"

namespace zolt::decode {
namespace {

using base::Now;
using base::On;
using base::SecondsSince;
using platform::host;
using namespace platform::colour;

// A GPS read drains a backlog above 500 characters in blocks of 250 and
// reads sentences while at least 40 characters wait.
constexpr int kGpsBacklogLimit = 500;
constexpr int kGpsDiscardBlock = 250;
constexpr int kGpsLineMinimum = 40;
constexpr double kGpsReadLimit_s = 3;

// Receiver characters not yet decoded: those waiting at the port and those
// the line reader has already taken into its buffer (it takes all that
// wait, so after one line the rest of a burst sits there).
std::size_t GpsCharactersWaiting() {
  const auto& aux = host().aux_port;
  return station.aux_pending.size() + (aux ? static_cast<std::size_t>(aux->Available()) : 0);
}

// The own receiver's RMC fix is applied like any own fix: receivers that
// lead each burst with RMC end the reading there, before their GGA.
void ApplyOwnRmcFix() {
  auto& s = station;
  if (!On(s.posit_pending)) return;
  s.posit_pending = base::kFalse;
  s.update_record = s.new_posit;
  s.found_index = 0;
  UpdateStation();
}

// The own receiver's GGA or GLL fixes that a sentence finished: the earlier
// fix a new fix sentence committed, and the open fix its course sentence
// completed. Without this a receiver read more often than every 2 s would
// keep putting its open fix off, and the main loop would never apply it.
void ApplyFinishedOwnFixes() {
  auto& s = station;
  if (s.commit_index > -1) {
    s.found_index = s.commit_index;
    s.commit_index = -1;
    s.update_record = s.commit_record;
    UpdateStation();
  }
  if (On(s.vtg_done)) {
    s.vtg_done = base::kFalse;
    s.found_index = s.deferred_index;
    s.deferred_index = -1;
    s.deferred_pos_time = 0;
    s.update_record = s.deferred_record;
    UpdateStation();
  }
}

// 1. A GPS on the auxiliary port: drain a backlog, then hand sentences to
// the NMEA decoder until it has a fix, for up to 3 s; then run the periodic
// tasks once.
void ReadGpsFix() {
  auto& s = station;
  auto& aux = *host().aux_port;
  ui::ShowStatusField(" Getting NMEA fix... ", kLightGreen);
  // What waited on entry is drained at one go, in whole blocks, not what
  // keeps coming meanwhile: a receiver that floods its port must not hold
  // the station here.
  const int waiting = aux.Available();
  if (waiting > kGpsBacklogLimit)
    aux.Read((waiting - kGpsBacklogLimit + kGpsDiscardBlock - 1) / kGpsDiscardBlock * kGpsDiscardBlock);
  bool fix_complete = false;
  s.gps_seen = base::kFalse;
  const double start = host().clock->NowSeconds();
  while (!fix_complete && host().aux_port && GpsCharactersWaiting() >= kGpsLineMinimum) {
    const double elapsed = host().clock->NowSeconds() - start;
    if (elapsed >= kGpsReadLimit_s || elapsed < 0 || host().quit_requested) break;
    std::string line = link::ReadAuxLine(kGpsReadLimit_s - elapsed);
    s.found_index = 0;
    s.posit_pending = base::kFalse;
    s.vtg_done = base::kFalse;
    s.commit_index = -1;
    nav::DecodeNmea(line, 0, s.posit_list[0].Get(1, 10), fix_complete, s.new_posit);
    ApplyFinishedOwnFixes();
    ApplyOwnRmcFix();
  }
  base::RunPeriodicTasks();
}

}  // namespace

void PollAuxiliary() {
  auto& s = station;
  const auto& aux = host().aux_port;
  if (On(s.gps_on) && aux && aux->Available() > kGpsLineMinimum && SecondsSince(s.aux_last_read) > s.aux_interval) {
    ReadGpsFix();
  } else if (On(s.streets_on)) {
    if (SecondsSince(s.aux_last_read) > s.aux_interval) {
      base::Announce(base::StationEvent::kStreetsDue);
      s.aux_last_read = Now();
    }
  } else if (On(s.hsp_on)) {
    link::SwitchSharedPort();
  } else if (On(s.wx_on) && aux && aux->Available() > 0 && SecondsSince(s.aux_poll_time) > s.aux_interval) {
    // The weather station's reading goes into the own record, which then
    // takes the road of every station update.
    s.aux_poll_time = Now();
    ReadWxStation(s.update_record);
    s.found_index = 0;
    UpdateStation();
  } else if (On(s.df_on) && aux && aux->Available() > 0 && SecondsSince(s.aux_poll_time) > s.aux_interval) {
    // The DF unit's bearing goes into the own record, which then takes the
    // road of every station update.
    const float since_last_poll_s = SecondsSince(s.aux_poll_time);
    s.aux_poll_time = Now();
    s.update_record = s.posit_list[0];
    nav::ReadDfUnit(s.update_record, since_last_poll_s);
    s.found_index = 0;
    UpdateStation();
  }
}

}  // namespace zolt::decode

// All state of the station in one place: the station tables with their fixed
// bounds, the parallel numeric tables and the scalar settings and counters.
// Every subsystem reaches it the same way, through `zolt::station`.
//
// Conventions: tables never grow; index 0 of the station tables is the own
// station; entries 1..count are live. Counts are kept as numbers (float) and
// rounded on use. Flags hold -1 (true) or 0 (false). Times of day are seconds
// since midnight of the PC clock. Longitudes are positive WEST.
//
// Each subsystem keeps its own settings in the section named after it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/record.h"

namespace zolt::core {

constexpr int kPositCapacity = 78;   // highest live index of PositList
constexpr int kLatestCapacity = 78;  // highest live index of LatestList
constexpr int kAllCapacity = 79;     // highest live index of AllList
constexpr int kTrackCapacity = 200;  // records 0..199 of TrackBuffer
constexpr int kMapCapacity = 170;    // maps in the map list
constexpr int kStationBound = 80;    // station tables hold 0..80
constexpr int kHourColumns = 26;     // HeardCounts hour columns 0..25
constexpr int kMailRingSlots = 23;   // MailRing slots 1..23
constexpr int kBulletinBound = 24;   // BulletinList 0..24, 24 = work record
constexpr int kTrafficBound = 22;    // TrafficLines 0..22
constexpr int kOutMsgBound = 10;     // OutMsgLines 0..10
constexpr int kDigiPathCount = 13;   // DigiPaths 1..13
constexpr int kViewRingSlots = 13;   // ViewRing slots 0..12
constexpr int kViewKeyCount = 9;     // ViewKeys 1..9

constexpr float kTrue = -1.0f;
constexpr float kFalse = 0.0f;
inline bool On(float flag) { return flag != 0.0f; }
inline float Flag(bool b) { return b ? kTrue : kFalse; }

inline const char kVersion[] = "6.5";

struct ViewKey {
  float lat = 0, lon = 0, range = 0;
};

struct State {
  // ---- Station tables ----
  std::array<Record80, kStationBound + 1> posit_list{};
  std::array<Record120, kStationBound + 1> latest_list{};
  std::array<Record80, kStationBound + 1> header_list{};
  std::array<Record120, kStationBound + 1> all_list{};
  // heard_counts[hour column][station row]; row 0 holds the hour of day.
  std::array<std::array<int16_t, kStationBound>, kHourColumns> heard_counts{};
  std::array<float, kStationBound + 1> special_mark{};
  std::array<float, kStationBound> next_xmit{};
  std::array<float, kStationBound> xmit_interval{};
  std::array<Record80, kTrackCapacity> track_buffer{};
  float track_index = 0;

  std::array<Record80, kBulletinBound + 1> bulletin_list{};
  float bulletin_count = 0;
  std::array<Record80, kMailRingSlots + 1> mail_ring{};  // slots 1..23
  float mail_ring_index = 0;
  std::array<std::string, kTrafficBound + 1> traffic_lines{};
  std::array<float, kTrafficBound + 1> traffic_stamps{};
  float traffic_count = 0;
  std::array<std::string, kOutMsgBound + 1> out_msg_lines{};
  std::array<float, kOutMsgBound + 1> msg_next_xmit{};
  std::array<float, kOutMsgBound + 1> msg_interval{};
  float out_msg_count = 0;
  std::array<Record64, kDigiPathCount + 1> digi_paths{};  // 1..13
  std::array<std::string, kViewRingSlots> view_ring{};
  float view_ring_next = 0;
  std::array<ViewKey, kViewKeyCount + 1> view_keys{};  // 1..9

  // ---- Counts and indexes ----
  float posit_count = 0;
  float latest_count = 0;
  float all_count = 0;
  float hour_index = 0;
  float hooked_index = -1;
  float found_index = -1;
  float alarm_index = -1;
  float tracking_index = -1;  // TrackIndex: the station followed on the map

  // ---- Own station and ports ----
  std::string my_call = "NOCALL   ";
  std::string tnc_port = "NONE";
  std::string tnc_baud = "9600";
  float tnc_present = 0;
  std::string link_mode = "TNC";
  std::string aux_port = "NONE";
  std::string aux_baud = "4800";
  float gps_on = 0, loran_on = 0, wx_on = 0, df_on = 0, streets_on = 0, hsp_on = 0;
  float aux_interval = 30;
  float aux_xmit_period = 600;
  float hf_band = 0;
  float aea_tnc = 0, kam_tnc = 0;

  // ---- Transmission ----
  float xmt_on = kTrue;
  float uplinks_on = kTrue;
  float max_period = 750;
  float beacon_period = 120;
  float posit_period = 30;
  float next_beacon = 0, next_posit = 0, next_object = 0;
  std::string unproto_path = "RELAY";

  // ---- Clock and view ----
  float time_zone = -5;
  float zulu_clock = 0;
  float view_lat = 0, view_long = 0, view_range = 8192;
  std::string stamp_recv = "000000 ";
  std::string stamp_posit = "@000000/";
  int current_hour = 0;

  // ---- Start-up and screen ----
  std::string config_name = "\\CFIG63A.ZOL";
  std::string map_list_name = "MAPLIST.ZOL";
  std::string screen_mode = "EGA";
  int bottom_row = 25;
  int row_height = 14;
  int rows_43_ok = 25;
  int page_flip_ok = 1;
  std::string screen_name = "OTHR";
  std::string last_key;
  float own_pos_unset = 0;
  float vertical_centre = 175;
  float aspect = 1;
  int text_foreground = 15;
  int text_background = 0;
  float error_code = 0;

  // ---- core: start-up defaults and controls ----

  // ---- link ----

  // ---- decode ----

  // ---- nav ----

  // ---- map ----

  // ---- screens ----

  // ---- files ----
};

// The station's state for the whole run.
inline State station;

}  // namespace zolt::core

namespace zolt {
using core::station;
}  // namespace zolt
